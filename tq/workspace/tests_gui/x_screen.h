// A screen area saved as a PNG, read from the X server.
#pragma once

#include <string>

namespace tq_testing {

bool SaveScreenArea(int x, int y, int width, int height, const std::string& file);

}  // namespace tq_testing
