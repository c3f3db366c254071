// SPDX-License-Identifier: MIT
#pragma once

// A small file system of its own that fills up, for the tests of what a full disk does.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>

#include "support/headless_tool.h"

namespace bumba::testing {

/// A 64 KiB tmpfs mounted on a scratch folder: needs root and a kernel that lets it mount one;
/// skipped (saying why) where it cannot be had.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "a small tmpfs of its own is Linux's; the full disk is not tried";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "a small tmpfs needs root; the full disk is not tried";
    const std::string command =
        "mount -t tmpfs -o size=64k bumba-full " + ShellQuoted(scratch_.path().string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here; the full disk is not tried";
    }
    mounted_ = true;
#endif
  }
  void TearDown() override {
    if (mounted_) std::system(("umount " + ShellQuoted(scratch_.path().string())).c_str());
  }
  ScratchDir scratch_{"full"};
  bool mounted_ = false;
};

}  // namespace bumba::testing
