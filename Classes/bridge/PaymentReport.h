// One payment report of command 1505: what it carries, its hand-over to the game server and its stored form.
#pragma once

#include <optional>
#include <string>

class TQOutputStream;

class PaymentReport {
public:
    static constexpr unsigned short PayCommand = 1505;

    PaymentReport(int number, std::string channel, std::string first, std::string second)
        : number(number), channel(std::move(channel)), first(std::move(first)), second(std::move(second))
    {
    }

    // Main thread: the game server's connection counts as up when it has a TCP client and that is connected.
    static bool serverConnected();

    // Main thread: hands the report to the connection (the unsigned 16-bit 1, the number, then the channel and
    // the two texts) and shows the busy overlay for 8 seconds.
    void send() const;

    // The stored form: the number, then the channel and the two texts. False, with nothing usable written, when
    // a text is too long for a stream (over 65535 bytes).
    bool writeTo(TQOutputStream& stream) const;
    // Reads the stored form; no report for a file that cannot be opened or does not hold a whole one.
    static std::optional<PaymentReport> readFile(const std::string& path);

    int number;
    std::string channel;
    std::string first;
    std::string second;
};
