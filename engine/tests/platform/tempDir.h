// A private scratch directory for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <ftw.h>

class TempDir
{
public:
  TempDir()
  {
    // A writable array, because mkdtemp fills in the X characters in place.
    char pattern[] = "/tmp/vorant-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    m_path = made ? made : "";
  }
  ~TempDir()
  {
    // FTW_DEPTH visits the contents before their directory, which can only be removed once empty;
    // FTW_PHYS does not follow symbolic links, so their targets stay.
    if (!m_path.empty())
      ::nftw(m_path.c_str(), &removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

  /// Writes a file (and the directories above it) below the directory.
  void writeFile(const std::string& rel, const std::string& contents) const
  {
    makeDirs(rel.substr(0, rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/')));
    std::ofstream(m_path + "/" + rel, std::ios::binary) << contents;
  }
  void makeDirs(const std::string& rel) const
  {
    // Creates one level at a time: "a/b" makes a, then a/b. Levels that already exist are passed
    // over.
    std::string sofar = m_path;
    size_t pos = 0;
    while (pos < rel.size()) {
      size_t slash = rel.find('/', pos);
      if (slash == std::string::npos)
        slash = rel.size();
      sofar += "/" + rel.substr(pos, slash - pos);
      ::mkdir(sofar.c_str(), 0755);
      pos = slash + 1;
    }
  }

private:
  static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
  {
    ::remove(path);
    // Zero keeps the walk going even if an entry could not be removed.
    return 0;
  }
  std::string m_path;
};
