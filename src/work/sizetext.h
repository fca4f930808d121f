#pragma once

#include <QString>

#include <cstdint>

namespace work {

// The display text of a byte count in the user's number format: the unit by
// the count of decimal digits, the value by powers of 1024. `withTB` allows
// the TB step.
QString sizeText(std::int64_t size, bool withTB = true);

} // namespace work
