// Element classes of the probe library for the collection templates: a
// reference class (Token) whose live objects are counted, so that tests see
// when a collection drops the last reference, and a value class (Tint)
// whose equality ignores one field, as colours do. Their collection rows are
// the same one-line rows the framework's collections use.
#include "tests/probe/probe_exports.h"

#include "runtime/collection_types.h"
#include "runtime/collections.h"
#include "runtime/frame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Probe {

int g_liveTokens = 0;

class Token {
public:
    explicit Token(int id) : id(id) { ++g_liveTokens; }
    ~Token() { --g_liveTokens; }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    int id;
};
using TokenSmartPtr = std::shared_ptr<Token>;

struct Tint {
    unsigned char red = 0, green = 0, blue = 0, alpha = 0;
};

using TokensCollection = std::vector<TokenSmartPtr>;
using TokenSelectionsCollection = std::vector<TokenSmartPtr>;
using TokensMap = NorvaFramework::StringKeyedMap<Token>;
using TintsCollection = std::vector<Tint>;

} // namespace Probe

NF_TYPE_NAME(Probe::Token);
NF_PLAIN_CLASS(Probe::Tint);

template <>
struct nf::ListEquality<Probe::Tint> {
    static bool Equal(const Probe::Tint& a, const Probe::Tint& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};

NF_EXPORT void* Probe_new_Token(int id)
{
    return nf::call_static([](int i) { return std::make_shared<Probe::Token>(i); }, id);
}
NF_EXPORT int Probe_Token_Id(void* self)
{
    return nf::call<Probe::Token>(self, [](Probe::Token& t) { return t.id; });
}
NF_EXPORT int Probe_LiveTokens()
{
    return Probe::g_liveTokens;
}
NF_EXPORT_DELETE(Probe_Token, Probe::Token)
NF_EXPORT_IDENTITY(Probe_Token, Probe::Token)

NF_EXPORT void* Probe_new_Tint(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
{
    return nf::call_static(
        [](unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
            return Probe::Tint{r, g, b, a};
        },
        red, green, blue, alpha);
}
NF_EXPORT uint32_t Probe_Tint_Rgba(void* self)
{
    return nf::call<Probe::Tint>(self, [](Probe::Tint& t) {
        return static_cast<uint32_t>(t.red | t.green << 8 | t.blue << 16 | t.alpha << 24);
    });
}
NF_EXPORT void Probe_Tint_SetAlpha(void* self, unsigned char alpha)
{
    nf::call<Probe::Tint>(
        self, [](Probe::Tint& t, unsigned char a) { t.alpha = a; }, alpha);
}
NF_EXPORT_DELETE(Probe_Tint, Probe::Tint)

NF_EXPORT_LIST(Probe_TokensCollection, Probe::TokensCollection, "std::vector< Probe::TokenSmartPtr >")
NF_EXPORT_LIST_CORE(Probe_TokenSelectionsCollection, Probe::TokenSelectionsCollection,
                    "std::vector< Probe::TokenSmartPtr >", "std::vector< std::shared_ptr< Probe::Token > >")
NF_EXPORT_LIST(Probe_TintsCollection, Probe::TintsCollection, "std::vector< Probe::Tint >")
NF_EXPORT_MAP(Probe_TokensMap, Probe::TokensMap,
              "std::map< std::wstring,std::shared_ptr< Probe::Token >,std::less< std::wstring > >")
