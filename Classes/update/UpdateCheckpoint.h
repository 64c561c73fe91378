// Named points of the update road where a fault test may stop the process: nothing happens at them unless a
// handler is installed (the host installs one when its test setting names a point).
#pragma once

class UpdateCheckpoint {
public:
    // The first piece of an archive's download has been received.
    static constexpr const char* kArchivePiece = "archive-piece";
    // The first-run extraction of the packed resources is half done.
    static constexpr const char* kExtractionHalf = "extraction-half";
    // The unpack of a downloaded archive is half done.
    static constexpr const char* kUnpackHalf = "unpack-half";

    using Handler = void (*)(const char* name);
    // Null (the default) removes the handler.
    static void setHandler(Handler handler);
    // Calls the handler with the point's name, when one is installed.
    static void reach(const char* name);
};
