#pragma once
// Terminal input bytes to key texts (platform.h `keys::`): one character, or a zero
// character and the scan code. Pure: no I/O, so it is tested on byte strings.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace praxo {

struct DecodeStep {
    enum Kind {
        KEY,        // `key` decoded from the first `length` bytes
        DROPPED,    // the first `length` bytes make no key (unknown sequence, character
                    // without a code page 437 form): skip them
        NEED_MORE,  // the bytes start a sequence that is not complete yet
    };
    Kind kind;
    std::string key;
    std::size_t length = 0;
};

// Decodes the key at the start of `bytes` (not empty). `timedOut` says that no more
// bytes came within the escape timeout: an incomplete sequence is then resolved
// (a lone Escape is the key 27) instead of asking for more.
DecodeStep decodeKey(std::string_view bytes, bool timedOut);

// Buffers the bytes of successive reads and hands out keys one at a time. Enter is
// "\r" for CR or LF; CR LF counts once, also when the LF comes in a later read.
class KeyDecoder {
public:
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next key, or nothing when the buffer is empty or holds only the start of a
    // sequence (then `waitingForMore()` is true). With `timedOut` an incomplete
    // sequence is resolved.
    std::optional<std::string> next(bool timedOut = false);
    bool waitingForMore() const { return !buffer_.empty(); }
    void clear() {
        buffer_.clear();
        afterCr_ = false;
    }

private:
    std::string buffer_;
    bool afterCr_ = false;
};

}  // namespace praxo
