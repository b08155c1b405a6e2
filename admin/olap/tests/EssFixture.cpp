/*
 * Builds a temporary client folder for the tests, points the environment at it, and records
 * message boxes instead of showing them. Boxes gather in g_boxes, which CapturedBoxes empties on
 * construction and Take hands over.
 */
#include "EssFixture.h"

#include <outline.h>

#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_boxes;

// Answers with the box's default button, so the calling code goes on without a user.
int Capture(LPCTSTR text, UINT type, UINT) {
  g_boxes.emplace_back(text);
  return KvDefaultMessageBoxButton(type);
}

}  // namespace

EssFolder::EssFolder(const std::string& module) {
  // mkdtemp overwrites the X's in place, so this has to be a writable array.
  char pattern[] = "/tmp/kvolap-XXXXXX";
  m_path = mkdtemp(pattern);
  fs::create_directories(m_path + "/bin");
  fs::create_directories(m_path + "/servers");
  if (!module.empty()) fs::create_symlink(module, m_path + "/bin/essapin.so");
  setenv("ARBORPATH", m_path.c_str(), 1);
  setenv("KV_OLAP_ROOT", (m_path + "/servers").c_str(), 1);
}

EssFolder::~EssFolder() {
  std::error_code error;
  fs::remove_all(m_path, error);
}

void EssFolder::AddServer(const std::string& name, const std::string& outline) const {
  std::string why;
  ASSERT_TRUE(kvolap::WriteFixture(m_path + "/servers", name, outline, why)) << why;
}

CapturedBoxes::CapturedBoxes() {
  g_boxes.clear();
  KvSetMessageBoxHandler(&Capture);
}

CapturedBoxes::~CapturedBoxes() { KvSetMessageBoxHandler(nullptr); }

std::vector<std::string> CapturedBoxes::Take() {
  std::vector<std::string> boxes;
  boxes.swap(g_boxes);
  return boxes;
}
