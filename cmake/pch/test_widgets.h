#pragma once
#include "widgets.h"

#include <QTemporaryDir>
#if __has_include(<QTest>)
#include <QTest>
#endif

#include <gtest/gtest.h>
