#pragma once
// The fields of a query string or of a form body (application/x-www-form-urlencoded): NAME=VALUE
// pairs joined by '&', '+' for a blank and %XX for any byte.

#include <string_view>

#include "sim/cockpit/page_request.h"

namespace merrow::sim::cockpit {

// Throws RequestError for a field given twice or a malformed %XX.
RequestFields ParseFormFields(std::string_view text);

}  // namespace merrow::sim::cockpit
