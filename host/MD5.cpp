/*
 * Hashes the key and then the input through one OpenSSL context, 8192 bytes at a time, so memory
 * use doesn't grow with the input.
 */
#include "host/MD5.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace Quorin {
namespace Core {

namespace {

void Check(int status) {
    if (status != 1)
        throw std::runtime_error("MD5 digest failed");
}

} // namespace

std::vector<unsigned char> MD5Generate(boost::intrusive_ptr<IDataInput> input, const std::string& key) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context)
        throw std::bad_alloc();
    Check(EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr));
    Check(EVP_DigestUpdate(context.get(), key.data(), key.size()));
    unsigned char chunk[8192];
    // A short read hashes just its count; only 0 ends the loop.
    for (std::uint64_t count; (count = input->Read(chunk, sizeof chunk)) != 0;)
        Check(EVP_DigestUpdate(context.get(), chunk, count));
    // Sized for OpenSSL's largest digest, then cut to the 16 bytes MD5 writes.
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    Check(EVP_DigestFinal_ex(context.get(), digest.data(), &length));
    digest.resize(length);
    return digest;
}

} // namespace Core
} // namespace Quorin
