#pragma once
// A client folder F for the OLAP tests: F/bin/essapin.so links to a build
// of the stand-in, ARBORPATH names F and KV_OLAP_ROOT names F/servers, where
// servers are written from outline texts. Message boxes are captured.
#include <string>
#include <vector>

class EssFolder {
public:
  // module: the stand-in build to link, or empty for an empty bin folder.
  explicit EssFolder(const std::string& module);
  ~EssFolder();

  const std::string& Path() const { return m_path; }
  // Writes a server's fixture; the test fails on a bad outline.
  void AddServer(const std::string& name, const std::string& outline) const;

private:
  std::string m_path;
};

// Captures message boxes for the life of the object.
class CapturedBoxes {
public:
  CapturedBoxes();
  ~CapturedBoxes();
  std::vector<std::string> Take();
};
