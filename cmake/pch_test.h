#pragma once
#include "pch_gui.h"
#include <gtest/gtest.h>
#include "support/test_backend.h"
