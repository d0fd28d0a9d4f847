#pragma once

#include "RecordFields.h"

// Fills the first count fields of a record from one line of an order-manager log: fields
// separated by commas, the first one (the tag) skipped. Numbers read as the C library's atoi
// and atof read them (a missing or malformed field is 0); texts are cut to their field. The
// record is cleared first, so a short line leaves zeros and empty texts.
namespace core {

void ParseLogFields(const RecordFields& fields, void* record, std::size_t recordSize,
                    const char* line, int count);

} // namespace core
