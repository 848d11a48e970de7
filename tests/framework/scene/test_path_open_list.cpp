// The open list against a plain vector doing what the list's rules say:
// insert before the first node of f at least the new one's, lower f in
// place, take the front. Random runs cross the length where the tree is
// built, and go on with it.

#include "framework/scene/path_open_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/scene/path_finder.h"

namespace {

constexpr int32_t kNodes = 600;

std::vector<const PathNode*> Listed(const PathOpenList& list) {
    std::vector<const PathNode*> order;
    for (const PathNode* node = list.Front(); node != nullptr; node = node->listLink)
        order.push_back(node);
    return order;
}

TEST(PathOpenList, KeepsTheOrderOfAVectorWalkedOnEveryInsertion) {
    std::vector<PathNode> nodes(kNodes);
    for (const int32_t treeFrom : {4, 32, kNodes}) {
        SCOPED_TRACE(treeFrom);
        std::mt19937 random{uint32_t(treeFrom)};
        PathOpenList list(nodes.data(), kNodes, treeFrom);
        ASSERT_TRUE(list.Ready());
        for (int run = 0; run < 20; ++run) {
            list.Clear();
            std::vector<const PathNode*> model;
            int32_t next = 0;
            while (next < kNodes) {
                const uint32_t what = random() % 10;
                if (what < 6 || model.empty()) {
                    PathNode* node = &nodes[next++];
                    node->f = int32_t(random() % 16);
                    auto at = model.begin();
                    while (at != model.end() && (*at)->f < node->f) ++at;
                    model.insert(at, node);
                    list.Insert(node);
                } else if (what < 8) {
                    PathNode* node = const_cast<PathNode*>(model[random() % model.size()]);
                    node->f -= int32_t(random() % 4);
                    list.Lowered(node);
                } else {
                    ASSERT_EQ(list.PopFront(), model.front());
                    model.erase(model.begin());
                }
                ASSERT_EQ(Listed(list), model) << "run " << run << " node " << next;
            }
            while (!model.empty()) {
                ASSERT_EQ(list.PopFront(), model.front());
                model.erase(model.begin());
            }
            EXPECT_EQ(list.PopFront(), nullptr);
        }
    }
}

}  // namespace
