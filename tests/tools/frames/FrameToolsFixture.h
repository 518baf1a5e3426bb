#pragma once
// The frame tools' tests run each tool the way the toolbox does (tests/support/ToolWorkFixture.h).
#include "tests/support/ToolWorkFixture.h"

class FrameToolsTest : public ToolWorkTest {};
