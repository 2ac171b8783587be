/*
 * Checks MD5Generate against known digests, over an input far longer than the others, a zero byte,
 * and a key. Each check goes through HexMD5, which wraps the text in an input stream and turns the
 * binary digest into lowercase hex, so expectations can be written as plain strings.
 */
#include "host/MD5.h"

#include <boost/algorithm/hex.hpp>
#include <gtest/gtest.h>

#include "host/DataInputString.h"

namespace {

std::string HexMD5(const std::string& text, const std::string& key = "") {
    const auto digest = Quorin::Core::MD5Generate(Quorin::Core::DataInputString::Create(&text), key);
    std::string hex;
    boost::algorithm::hex_lower(digest.begin(), digest.end(), std::back_inserter(hex));
    return hex;
}

} // namespace

TEST(MD5, MatchesTheRfc1321TestSuite) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors)
        EXPECT_EQ(HexMD5(text), digest) << '"' << text << '"';
}

TEST(MD5, ReadsInputsLongerThanOneChunkAndHashesZeroBytes) {
    const std::string longText(100000, 'a');
    EXPECT_EQ(HexMD5(longText), "1af6d6f2f682f76f80e606aeaaee1680");
    // The count constructor is needed here: a "\0" literal would convert to an empty string and
    // hash no byte at all.
    EXPECT_EQ(HexMD5(std::string(1, '\0')), "93b885adfe0da089cdf634904fd59f71");
}

// Key "ab" followed by text "c" must give the digest of "abc"; the opposite order would hash
// "cab".
TEST(MD5, KeyIsHashedBeforeTheInput) { EXPECT_EQ(HexMD5("c", "ab"), HexMD5("abc")); }
