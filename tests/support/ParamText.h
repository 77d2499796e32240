#pragma once

#include "ParameterTable.h"

#include <optional>
#include <ostream>

namespace corvane
{
// Test messages name a parameter by its ID.
inline std::ostream& operator<< (std::ostream& out, Param param) { return out << idOf (param); }

// A blank page key holds no parameter.
inline std::ostream& operator<< (std::ostream& out, const std::optional<Param>& param) { return param ? out << *param : out << "(none)"; }
} // namespace corvane
