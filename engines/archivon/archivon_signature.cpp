#include "engines/archivon/archivon_signature.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

namespace archivon {

namespace {

// One element of DER data: its tag, where it starts, and where its contents lie.
struct Element {
    unsigned tag = 0;
    std::size_t at = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The element at `at`, within `limit`; none for a malformed one, or one of
// indefinite length (BER), which is not read here.
std::optional<Element> ElementAt(const std::string& data, std::size_t at, std::size_t limit)
{
    if (at + 2 > limit || (static_cast<unsigned char>(data[at]) & 0x1F) == 0x1F) {
        return std::nullopt;
    }
    Element element;
    element.tag = static_cast<unsigned char>(data[at]);
    element.at = at;
    std::size_t p = at + 1;
    const unsigned first = static_cast<unsigned char>(data[p++]);
    std::size_t length = first;
    if (first == 0x80) {
        return std::nullopt;
    }
    if (first > 0x80) {
        const unsigned bytes = first & 0x7F;
        if (bytes > 4 || p + bytes > limit) {
            return std::nullopt;
        }
        length = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            length = (length << 8) | static_cast<unsigned char>(data[p++]);
        }
    }
    if (length > limit - p) {
        return std::nullopt;
    }
    element.begin = p;
    element.end = p + length;
    return element;
}

// The elements a constructed element holds.
std::vector<Element> Children(const std::string& data, const Element& parent)
{
    std::vector<Element> children;
    for (std::size_t p = parent.begin; p < parent.end;) {
        const std::optional<Element> child = ElementAt(data, p, parent.end);
        if (!child) {
            return {};
        }
        children.push_back(*child);
        p = child->end;
    }
    return children;
}

// The bytes of an element, its tag and length included.
std::string Encoding(const std::string& data, const Element& element)
{
    return data.substr(element.at, element.end - element.at);
}

// How a signer or a certificate is named: the issuer's Name as encoded and
// the serial number, or the subject key identifier.
struct Identity {
    std::string issuer;
    std::string serial;
    std::string keyIdentifier;
};

std::string Contents(const std::string& data, const Element& element)
{
    return data.substr(element.begin, element.end - element.begin);
}

// The names a certificate answers to; none for one that cannot be read.
std::optional<Identity> CertificateIdentity(const std::string& data, const Element& certificate)
{
    // 2.5.29.14, subjectKeyIdentifier.
    static const std::string kSubjectKeyIdentifier("\x55\x1D\x0E", 3);
    const std::vector<Element> parts = Children(data, certificate);
    if (parts.empty() || parts[0].tag != 0x30) {
        return std::nullopt;
    }
    // [0] version, serialNumber, signature, issuer, validity, subject, key, ..., [3] extensions.
    const std::vector<Element> fields = Children(data, parts[0]);
    const std::size_t first = !fields.empty() && fields[0].tag == 0xA0 ? 1 : 0;
    if (fields.size() < first + 4 || fields[first].tag != 0x02 || fields[first + 2].tag != 0x30) {
        return std::nullopt;
    }
    Identity identity;
    identity.serial = Contents(data, fields[first]);
    identity.issuer = Encoding(data, fields[first + 2]);
    if (fields.back().tag != 0xA3) {
        return identity;
    }
    const std::vector<Element> wrapped = Children(data, fields.back());
    for (const Element& extension : wrapped.size() == 1 ? Children(data, wrapped[0]) : std::vector<Element>{}) {
        const std::vector<Element> entry = Children(data, extension);
        if (entry.size() < 2 || entry[0].tag != 0x06 || Contents(data, entry[0]) != kSubjectKeyIdentifier ||
            entry.back().tag != 0x04) {
            continue;
        }
        const std::vector<Element> value = Children(data, entry.back());
        if (value.size() == 1 && value[0].tag == 0x04) {
            identity.keyIdentifier = Contents(data, value[0]);
        }
    }
    return identity;
}

// How a SignerInfo names its signer's certificate; none for one that cannot be read.
std::optional<Identity> SignerIdentity(const std::string& data, const Element& signer)
{
    const std::vector<Element> fields = Children(data, signer);
    if (fields.size() < 2 || fields[0].tag != 0x02) {
        return std::nullopt;
    }
    Identity identity;
    if (fields[1].tag == 0x80) {
        identity.keyIdentifier = Contents(data, fields[1]);
        return identity.keyIdentifier.empty() ? std::nullopt : std::optional<Identity>(identity);
    }
    const std::vector<Element> name = fields[1].tag == 0x30 ? Children(data, fields[1]) : std::vector<Element>{};
    if (name.size() != 2 || name[0].tag != 0x30 || name[1].tag != 0x02) {
        return std::nullopt;
    }
    identity.issuer = Encoding(data, name[0]);
    identity.serial = Contents(data, name[1]);
    return identity;
}

bool Names(const Identity& certificate, const Identity& signer)
{
    if (!signer.keyIdentifier.empty()) {
        return certificate.keyIdentifier == signer.keyIdentifier;
    }
    return certificate.serial == signer.serial && certificate.issuer == signer.issuer;
}

struct SignedData {
    bool readable = false;
    std::size_t certificates = 0;
    std::size_t signers = 0;
    // Of a single signer: whether its SignerInfo could be read, and whether
    // a certificate of the signed data is the one it names.
    bool signerReadable = false;
    bool signerCertificate = false;
};

// A PKCS#7 ContentInfo of signed data: its certificates and its SignerInfos.
SignedData ReadSignedData(const std::string& data)
{
    // 1.2.840.113549.1.7.2, signedData.
    static const std::string kSignedData("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 9);
    SignedData result;
    const std::optional<Element> info = ElementAt(data, 0, data.size());
    if (!info || info->tag != 0x30) {
        return result;
    }
    const std::vector<Element> parts = Children(data, *info);
    if (parts.size() < 2 || parts[0].tag != 0x06 ||
        data.compare(parts[0].begin, parts[0].end - parts[0].begin, kSignedData) != 0 || parts[1].tag != 0xA0) {
        return result;
    }
    const std::vector<Element> explicitContent = Children(data, parts[1]);
    if (explicitContent.size() != 1 || explicitContent[0].tag != 0x30) {
        return result;
    }
    // version, digestAlgorithms, contentInfo, [0] certificates, [1] crls, signerInfos.
    const std::vector<Element> fields = Children(data, explicitContent[0]);
    if (fields.size() < 4 || fields.back().tag != 0x31) {
        return result;
    }
    result.readable = true;
    std::vector<Element> certificates;
    for (const Element& field : fields) {
        if (field.tag == 0xA0) {
            certificates = Children(data, field);
        }
    }
    result.certificates = certificates.size();
    const std::vector<Element> signers = Children(data, fields.back());
    result.signers = signers.size();
    const std::optional<Identity> signer =
        signers.size() == 1 && signers[0].tag == 0x30 ? SignerIdentity(data, signers[0]) : std::nullopt;
    result.signerReadable = signer.has_value();
    for (const Element& certificate : signer ? certificates : std::vector<Element>{}) {
        const std::optional<Identity> identity =
            certificate.tag == 0x30 ? CertificateIdentity(data, certificate) : std::nullopt;
        result.signerCertificate = result.signerCertificate || (identity && Names(*identity, *signer));
    }
    return result;
}

std::string BytesAt(std::ifstream& in, long long offset, std::size_t count)
{
    std::string bytes(count, '\0');
    in.clear();
    in.seekg(offset);
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The byte range leaves out exactly the Contents string and reaches the
// end of the file, or of the revision the signature signed (an %%EOF
// marker and its EOL), when later updates follow it.
bool CoversTheFile(QPDFObjectHandle range, const std::string& path)
{
    if (!range.isArray() || range.getArrayNItems() != 4) {
        return false;
    }
    long long value[4];
    for (int i = 0; i < 4; ++i) {
        if (!range.getArrayItem(i).isInteger() || range.getArrayItem(i).getIntValue() < 0) {
            return false;
        }
        value[i] = range.getArrayItem(i).getIntValue();
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const long long size = static_cast<long long>(in.tellg());
    const long long gapEnd = value[2];
    // Compared before adding, so that a hostile range cannot overflow.
    if (value[0] != 0 || value[1] >= gapEnd || gapEnd > size || value[3] > size - gapEnd) {
        return false;
    }
    const long long end = gapEnd + value[3];
    if (BytesAt(in, value[1], 1) != "<" || BytesAt(in, gapEnd - 1, 1) != ">") {
        return false;
    }
    if (end == size) {
        return true;
    }
    std::string tail = BytesAt(in, std::max(0LL, end - 8), static_cast<std::size_t>(std::min(8LL, end)));
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) {
        tail.pop_back();
    }
    return tail.size() >= 5 && tail.compare(tail.size() - 5, 5, "%%EOF") == 0;
}

} // namespace

void CheckSignature(QPDFObjectHandle signature, const std::string& path, Findings& findings)
{
    if (!signature.isDictionary() || !findings.Applies(Rule::SignatureByteRange)) {
        return;
    }
    if (!CoversTheFile(signature.getKey("/ByteRange"), path)) {
        findings.Add(Rule::SignatureByteRange);
    }
    QPDFObjectHandle contents = signature.getKey("/Contents");
    if (!contents.isString()) {
        findings.Add(Rule::SignaturePkcs7, "no Contents string");
        return;
    }
    const SignedData signedData = ReadSignedData(contents.getStringValue());
    if (!signedData.readable) {
        findings.AddWarning(Rule::SignatureUnchecked, "the Contents are no DER-encoded PKCS#7 signed data");
    } else if (signedData.certificates == 0) {
        findings.Add(Rule::SignaturePkcs7, "no certificate");
    } else if (signedData.signers != 1) {
        findings.Add(Rule::SignaturePkcs7, std::to_string(signedData.signers) + " signers");
    } else if (!signedData.signerReadable) {
        findings.AddWarning(Rule::SignatureUnchecked, "the SignerInfo does not name its signer's certificate");
    } else if (!signedData.signerCertificate) {
        findings.Add(Rule::SignaturePkcs7, "the signer's certificate is not among the certificates");
    }
}

} // namespace archivon
