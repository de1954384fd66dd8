// SPDX-License-Identifier: Apache-2.0
#pragma once
// Locks already held by a thread of this process, so that the same thread
// may take one again (a change of a password file in the data folder writes
// data.ini under the lock it holds) instead of waiting for itself. Other
// threads and processes are still kept out. For the platform halves only.

#include <cstdint>
#include <optional>
#include <string>

namespace kw::sys::held {

// The handle of the lock on `key` when this thread holds it (held once more).
std::optional<std::intptr_t> takeAgain(const std::string& key);
// Records a lock just taken.
void record(const std::string& key, std::intptr_t handle);
// One hold less; true when it was the last, and the handle is to be closed.
bool release(std::intptr_t handle);

}  // namespace kw::sys::held
