#include "pdf/repair/repair_page_tree.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace NorvaFramework::Pdf::Repair {

namespace {

// The /Kids of an intermediate node; null for a page (a dictionary of type
// /Page, or one without a /Kids array).
std::shared_ptr<RepairArray> KidsOf(const RepairDictionary& node)
{
    const auto type = DynamicCast<RepairName>(node.Get("Type"));
    if (type && type->GetName() == "Page") {
        return nullptr;
    }
    return DynamicCast<RepairArray>(node.GetResolved("Kids"));
}

struct Level {
    std::shared_ptr<RepairDictionary> node;
    // How the node's kids name it as their /Parent.
    RepairObjectPtr self;
    std::shared_ptr<RepairArray> kids;
    // Kept entries are moved down to `kept`, in place.
    std::size_t next = 0;
    std::size_t kept = 0;
    int64_t pages = 0;
    bool pruned = false;
};

} // namespace

void PrunePageTree(const RepairDictionary& catalog)
{
    const RepairObjectPtr entry = catalog.Get("Pages");
    const auto root = DynamicCast<RepairDictionary>(Resolve(entry));
    const auto rootKids = root ? KidsOf(*root) : nullptr;
    if (!rootKids) {
        return;
    }
    // Nodes and pages reached, and the /Kids arrays walked: two nodes may
    // share one array, which is then walked (and pruned) only once.
    std::unordered_set<const RepairObject*> reached{root.get(), rootKids.get()};
    // An explicit stack: a hostile tree may be deeper than the call stack.
    std::vector<Level> path;
    path.push_back(Level{root, entry, rootKids});
    while (!path.empty()) {
        Level& level = path.back();
        auto& items = level.kids->Items();
        if (level.next == items.size()) {
            items.resize(level.kept);
            Level done = std::move(path.back());
            path.pop_back();
            if (done.pruned) {
                const auto count = static_cast<int32_t>(std::min<int64_t>(done.pages, INT32_MAX));
                done.node->Set("Count", std::make_shared<RepairNumber>(count));
            }
            if (!path.empty()) {
                path.back().pages += done.pages;
                path.back().pruned = path.back().pruned || done.pruned;
            }
            continue;
        }
        const RepairObjectPtr item = std::move(items[level.next++]);
        const auto kid = DynamicCast<RepairDictionary>(Resolve(item));
        const auto kids = kid ? KidsOf(*kid) : nullptr;
        if (kid && (!reached.insert(kid.get()).second || (kids && !reached.insert(kids.get()).second))) {
            level.pruned = true;
            continue;
        }
        items[level.kept++] = item;
        if (!kid) {
            // Not a page: left for the reader to skip, as it would.
            continue;
        }
        const auto parent = kid->Get("Parent");
        if (parent && Resolve(parent) != level.node && DynamicCast<RepairReference>(level.self)) {
            kid->Set("Parent", level.self);
        }
        if (kids) {
            path.push_back(Level{kid, item, kids});
        } else {
            ++level.pages;
        }
    }
}

} // namespace NorvaFramework::Pdf::Repair
