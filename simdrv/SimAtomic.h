// The state file is shared with other processes: every field is touched with
// 32-bit atomic operations only.
#pragma once

#include <cstdint>

namespace simdrv {

inline uint32_t Load(const uint32_t* p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
inline void Store(uint32_t* p, uint32_t v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }

} // namespace simdrv
