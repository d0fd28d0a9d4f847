#include "OptChainModel.h"

std::array<int, OptChainColumns::kMaxIds> OptChainColumns::Defaults()
{
    return {1, 2, 3, 4, 5, 6};
}
