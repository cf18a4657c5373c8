#pragma once
#include "pch_gui.h"
#include "support/test_backend.h"

#include <gtest/gtest.h>
