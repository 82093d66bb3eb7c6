// The framework's version checks. This platform answers as a current system
// would, so every path the checks choose is the modern one.
#pragma once

namespace Lark {

inline bool IsWin9x() { return false; }
inline bool IsVistaOrLater() { return true; }

}  // namespace Lark
