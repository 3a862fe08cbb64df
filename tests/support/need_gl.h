// Drawing tests need the shared offscreen renderer; where no GL context can be
// had they are skipped with the reason, not failed.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/render/renderer.h"

#define NEED_GL()                                                          \
    do {                                                                   \
        std::string need_gl_err_;                                          \
        if (!zb::shared_renderer(&need_gl_err_)) GTEST_SKIP() << need_gl_err_; \
    } while (0)
