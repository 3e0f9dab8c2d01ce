// Test programs: GoogleTest and GoogleMock on top of the standard headers.
#pragma once

#include "std_headers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
