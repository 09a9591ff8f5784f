#pragma once

#include <chrono>
#include <functional>
#include <string>

class EditorPrompts;
class ProjectDocument;

// Create Game Disk: asks for the archive's file, checks the project (offering Create Anyway or
// Cancel when the check finds problems) and writes the disk from the saved files, with a
// progress dialog that can cancel when it takes longer than `quiet_time`. Unsaved changes are
// offered to be saved first. Every dialog runs through the prompts' runner.
class GameDiskCommand {
  public:
    struct Hooks {
        std::function<bool()> save;                    // false when saving failed
        std::function<void(const std::string&)> tell;  // a status bar message
    };

    GameDiskCommand(ProjectDocument& document, EditorPrompts& prompts, Hooks hooks,
                    std::chrono::milliseconds quiet_time = std::chrono::milliseconds(300));

    void run();
    // Where the last run wrote the disk; "" when it wrote none.
    const std::string& get_written() const { return written_; }

  private:
    bool save_first();
    std::string choose_file();
    // Checks the saved project; false when the user cancelled or it could not be read.
    // `problems` tells whether Create Anyway was chosen over problems.
    bool check(bool& problems);
    void write(const std::string& output, bool include_absolute);

    ProjectDocument& document_;
    EditorPrompts& prompts_;
    Hooks hooks_;
    std::chrono::milliseconds quiet_time_;
    std::string written_;
};
