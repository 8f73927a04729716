// Lines of text over a connection: what test play's debugging link talks through. A line ends in
// '\n'; one longer than LineLimit is dropped and reported as such, never buffered whole.
#pragma once
#include <string>
#include <vector>

struct TReceivedLine {
    std::string Text;
    bool TooLong = false; // the text is empty: the line was dropped
};

class TLineChannel {
public:
    static constexpr size_t LineLimit = 64 * 1024;
    virtual ~TLineChannel() = default;
    // Appends the whole lines received, waiting up to `waitMs` for the first (-1: until one
    // comes or the other side goes); false once the connection is gone.
    virtual bool Receive(std::vector<TReceivedLine>& lines, int waitMs) = 0;
    // Sends one line (without its '\n'); false once the connection is gone.
    virtual bool Send(const std::string& line) = 0;
    virtual bool Open() const = 0;
};

// A connected stream socket (a Unix socket, or one end of a socket pair); takes the descriptor
// and closes it. Reading never blocks unless asked to wait.
class TSocketLineChannel : public TLineChannel {
public:
    explicit TSocketLineChannel(int fd);
    ~TSocketLineChannel() override;
    TSocketLineChannel(const TSocketLineChannel&) = delete;
    TSocketLineChannel& operator=(const TSocketLineChannel&) = delete;

    bool Receive(std::vector<TReceivedLine>& lines, int waitMs) override;
    bool Send(const std::string& line) override;
    bool Open() const override { return FFd >= 0; }

private:
    void close();
    // Splits what has come into lines; false when nothing whole came.
    bool split(std::vector<TReceivedLine>& lines);

    int FFd = -1;
    std::string FPending;
    bool FDropping = false; // inside a line already reported too long
};
