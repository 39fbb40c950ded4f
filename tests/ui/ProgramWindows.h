#pragma once
// The program's windows on a test's settings, as the program opens them: the main window shown
// on the title screen, without the start-up tip.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "platform/RegistryManager.h"
#include "support/GuiTest.h"
#include "ui/GameWindows.h"
#include "ui/MainForm.h"

inline std::unique_ptr<TBrenmoorForms> OpenProgramWindows(TTemporarySettings& Settings) {
  Settings.Store().WriteString("ShowTip", "1");
  auto Forms = std::make_unique<TBrenmoorForms>(std::make_unique<TRegistryManager>(Settings.FileName()));
  TfrmMain& Main = Forms->Main();
  Main.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Main));
  return Forms;
}
