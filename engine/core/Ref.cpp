/*
 * Raises the std::logic_error behind Ref's operator* on a null handle.
 */
#include "engine/core/Ref.h"

#include <stdexcept>

namespace engine {

void throwEmptyRef() { throw std::logic_error("a handle to a scene object that is gone, or was never set, was read"); }

}  // namespace engine
