#pragma once
#include "pch_gui.h"
#include <QtTest/QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "support/test_backend.h"
