// Date lines of the document header.
#pragma once

#include <string_view>

#include "present/doc.h"

namespace present {

// "15:04 2 Jan 2006" or "2 Jan 2006" (taken at 11:00), in UTC.
bool ParseTime(std::string_view text, Time* out);

}  // namespace present
