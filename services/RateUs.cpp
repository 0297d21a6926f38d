#include "services/RateUs.h"

#include "engine/core/Engine.h"

namespace Quillon {

void RateUs::init() { engine().log().log("Rate us: offered (the prompt is not built yet)"); }

}  // namespace Quillon
