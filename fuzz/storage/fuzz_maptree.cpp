// Map tree files from arbitrary bytes: strict load, a tree that is consistent afterwards, save
// idempotence, tfdata's JSON building the same bytes, and deleting maps from what was loaded.
#include <unordered_map>

#include "FileKinds.h"
#include "FuzzCheck.h"
#include "LD_MapTree.h"
#include "RecordJson.h"

namespace {
// Walks Order once and records each node's depth in depthOf, so a parent counts as known only when
// Order lists it earlier; the first check also makes Order as long as Count(), which together with
// the repeat check means every node appears exactly once.
void checkConsistent(const TVudMapTree& tree)
{
    if (tree.Order.size() != size_t(tree.Count()))
        FuzzFail("order does not list every node once");
    std::unordered_map<int32_t, int32_t> depthOf;
    for (int32_t id : tree.Order) {
        const TVudMapTreeItem* n = tree.Find(id);
        if (!n || depthOf.count(id))
            FuzzFail("order names a missing or repeated node");
        if (id != 0) {
            const auto parent = depthOf.find(n->ParentID);
            // An unrecorded parent gives an expected depth of 1; the next check accepts that only
            // for ParentID 0. Example: parent 5 recorded at depth 1 makes want 2.
            const int32_t want = parent == depthOf.end() ? 1 : parent->second + 1;
            if (n->ParentID != 0 && parent == depthOf.end())
                FuzzFail("a node comes before its parent");
            if (n->Depth != want)
                FuzzFail("depth does not follow the parent");
        }
        // Node 0 is recorded too, without checks, so its children then expect its depth plus one.
        depthOf[id] = n->Depth;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVudMapTree tree;
    std::vector<uint8_t> first;
    // Each call serializes the tree alone into a fresh writer, so FuzzRoundTrip can compare
    // successive encodings.
    auto save = [&] {
        TWriter w;
        tree.SaveTreeToStream(w);
        return w.Buf;
    };
    if (!FuzzRoundTrip(
            data, size, [&](TReader& r) { tree.LoadTreeFromStream(r); }, save, first))
        return 0;
    checkConsistent(tree);

    auto doc = FindFileKind(kMapTreeFormatName)->Make();
    TReader r(first);
    doc->Load(r);
    auto built = FindFileKind(kMapTreeFormatName)->Make();
    // The dump goes through text and is parsed again before building, and the built bytes must
    // equal the settled `first` exactly.
    built->FromJson(Json::Parse(doc->ToJson().Dump()));
    if (built->Save() != first)
        FuzzFail("JSON did not build the same bytes");

    // Deleting any map takes exactly its subtree.
    if (tree.Order.size() > 1) {
        // Index 1 upward skips Order[0]; the input size picks the victim. Example: 4 entries and
        // size 10 give 1 + 10 % 3 = 2.
        const int32_t victim = tree.Order[1 + size % (tree.Order.size() - 1)];
        const int before = tree.Count();
        tree.DeleteMap(victim);
        // Count() must drop by exactly the number of entries DeletedMaps holds after the delete.
        if (tree.Find(victim) || tree.Count() + int(tree.DeletedMaps.size()) != before)
            FuzzFail("delete lost track of maps");
        checkConsistent(tree);
    }
    return 0;
}
