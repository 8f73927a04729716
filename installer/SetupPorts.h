// What Setup asks of the machine and of the player, behind two small interfaces: the window
// answers the messages and shows the copy progress; the drive questions go to the mount table.
// Tests put scripted ones in their place. Text is UTF-8.
#pragma once
#include <cstdint>
#include <string>

enum class TSetupIcon { Error, Information, Question };
enum class TSetupButtons { Ok, OkCancel, YesNo };
enum class TSetupAnswer { Ok, Cancel, Yes, No };

class TSetupPrompter {
public:
    virtual ~TSetupPrompter() = default;
    virtual TSetupAnswer Show(TSetupIcon icon, const std::string& text, TSetupButtons buttons) = 0;
    // Bytes copied of the total; false cancels the copy.
    virtual bool Progress(std::uint64_t done, std::uint64_t total) = 0;
    // The copy is over (finished or not): the progress goes away.
    virtual void ProgressEnd() {}
    // The waiting cursor, from the start of the installation to its end.
    virtual void Busy(bool) {}

    void Error(const std::string& text) { Show(TSetupIcon::Error, text, TSetupButtons::Ok); }
    void Information(const std::string& text)
    {
        Show(TSetupIcon::Information, text, TSetupButtons::Ok);
    }
    bool Question(const std::string& text)
    {
        return Show(TSetupIcon::Question, text, TSetupButtons::YesNo) == TSetupAnswer::Yes;
    }
};

class TSetupDrives {
public:
    virtual ~TSetupDrives() = default;
    // Mount point holding `path` (its nearest existing ancestor when it does not exist yet).
    virtual std::string DriveRoot(const std::string& path) const = 0;
    virtual bool IsReady(const std::string& path) const = 0;
    virtual bool IsFloppy(const std::string& path) const = 0;
    virtual bool IsCdRom(const std::string& path) const = 0;
};

// The mount table and /sys/block: a floppy is an "fd" device or a removable medium of 2.88 MB at
// most; a CD is iso9660, udf or an "sr" device.
class TSystemDrives : public TSetupDrives {
public:
    std::string DriveRoot(const std::string& path) const override;
    bool IsReady(const std::string& path) const override;
    bool IsFloppy(const std::string& path) const override;
    bool IsCdRom(const std::string& path) const override;
};
