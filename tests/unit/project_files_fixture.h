#pragma once

#include <string>

#include "temp_dir.h"

// A fresh project directory per test, removed with its contents afterwards.
class ProjectDirFixture : public TempDir {
  public:
    ProjectDirFixture() : TempDir("orv-project-XXXXXX") {}

    // The directory followed by "/", as the editor keeps a project's directory.
    std::string project_path() const { return path() + "/"; }
};
