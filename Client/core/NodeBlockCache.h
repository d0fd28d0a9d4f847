#pragma once

#include <cstddef>

namespace core {

// The memory the locked maps carve their nodes from comes in blocks of kBytes. A map hands its
// full-size blocks back here when it is emptied or ends, and the next map to grow takes them
// again, so filling and dropping large maps neither walks the general allocator once per node
// nor returns the memory to the system only to fault it in again for the next map. At most
// kKept blocks wait here; beyond that they go back to the general allocator. Any thread.
//
// kBytes stays below the size from which the general allocator maps each request separately.
class NodeBlockCache
{
public:
    static constexpr std::size_t kBytes = 64 * 1024 - 64;
    static constexpr std::size_t kKept = 128;

    // A block of kBytes, aligned for any node, or null when memory runs out.
    static void* Take();
    // Takes back a block that Take handed out.
    static void Give(void* block);
};

} // namespace core
