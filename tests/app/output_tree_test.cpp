// The output tree on the offscreen platform: items and tooltips of an output text, and the
// collapsed items remembered per operation in the store.
#include <gtest/gtest.h>

#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <vector>

#include "app/output_tree.h"
#include "calc/roughness_output_text.h"
#include "core/display_dataset.h"
#include "tests/support/temp_folder.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::ProcessEvents;

// A store that counts what is asked of it; adding appends, as the display settings do.
class CountingStore : public core::CollapseNodeContainerInterface {
 public:
  int GetCollapsedNodeCount() const override { return static_cast<int>(nodes.size()); }
  core::CollapsedNode GetCollapsedNode(int index) const override { return nodes[static_cast<std::size_t>(index)]; }
  void AddCollapsedNode(int32_t treeId, int32_t itemOrdinal) override {
    nodes.push_back({treeId, itemOrdinal});
    ++adds;
  }
  void RemoveCollapsedNode(int32_t treeId, int32_t itemOrdinal) override {
    std::erase(nodes, core::CollapsedNode{treeId, itemOrdinal});
    ++removes;
  }

  std::vector<core::CollapsedNode> nodes;
  int adds = 0;
  int removes = 0;
};

// The items in document order.
std::vector<QTreeWidgetItem*> Items(QTreeWidget& tree) {
  std::vector<QTreeWidgetItem*> items;
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) items.push_back(*it);
  return items;
}

class OutputTreeTest : public main_window_testing::MainWindowTest {};

TEST_F(OutputTreeTest, ItemsOfTheText) {
  CRoughnessOutputTreeControl tree;
  tree.SetOutputText(L"", L"Output", 48, nullptr);
  ASSERT_EQ(Items(tree).size(), 1u);
  EXPECT_EQ(Items(tree)[0]->text(0), QStringLiteral("Output"));

  tree.SetOutputText(L"A{B{C}}D", L"Output", 48, nullptr);
  const auto items = Items(tree);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(items[2]->parent(), items[1]);
  EXPECT_EQ(items[3]->parent(), items[2]);
  EXPECT_EQ(items[4]->parent(), items[0]);
  for (QTreeWidgetItem* item : items) EXPECT_TRUE(item->isExpanded() || item->childCount() == 0);
  EXPECT_TRUE(tree.isHeaderHidden());
  EXPECT_FALSE(tree.rootIsDecorated());
}

TEST_F(OutputTreeTest, ItemTooltips) {
  CRoughnessOutputTreeControl tree;
  tree.resize(300, 200);
  tree.show();
  tree.SetOutputText(L"A#first;B", L"Output", 48, nullptr);
  ProcessEvents();
  const auto items = Items(tree);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1]->toolTip(0), QStringLiteral("first"));
  EXPECT_TRUE(items[2]->toolTip(0).isEmpty());

  const QRect label = tree.visualItemRect(items[1]);
  EXPECT_EQ(tree.OnToolHitTest(QPoint(label.left() + 4, label.center().y())), items[1]);
  EXPECT_EQ(tree.OnToolHitTest(QPoint(tree.viewport()->width() - 2, label.center().y())), nullptr)
      << "only the label is a tool";
  EXPECT_EQ(tree.OnToolHitTest(QPoint(4, tree.viewport()->height() - 2)), nullptr);
}

TEST_F(OutputTreeTest, CollapsedItemsAreRememberedPerOperation) {
  CountingStore store;
  CRoughnessOutputTreeControl first;
  CRoughnessOutputTreeControl second;
  first.SetOutputText(L"A{B{C}}D", L"Output", 48, &store);
  second.SetOutputText(L"A{B{C}}D", L"Output", 48, &store);
  EXPECT_EQ(store.adds + store.removes, 0) << "a rebuild records nothing";

  // Item 2 collapsed in both trees: stored once.
  Items(first)[2]->setExpanded(false);
  Items(second)[2]->setExpanded(false);
  EXPECT_EQ(store.nodes, (std::vector<core::CollapsedNode>{{48, 2}}));
  EXPECT_EQ(store.adds, 1);

  // The next tree of the operation opens with it collapsed; a rebuild alone changes nothing.
  first.SetOutputText(L"A{B{C}}D", L"Output", 48, &store);
  EXPECT_FALSE(Items(first)[2]->isExpanded());
  EXPECT_TRUE(Items(first)[1]->isExpanded());
  EXPECT_EQ(store.adds, 1);
  EXPECT_EQ(store.removes, 0);
  // Another operation is not affected.
  second.SetOutputText(L"A{B{C}}D", L"Output", 49, &store);
  EXPECT_TRUE(Items(second)[2]->isExpanded());

  // Expanding removes the pair.
  Items(first)[2]->setExpanded(true);
  EXPECT_TRUE(store.nodes.empty());
  // The title is always opened by a rebuild.
  Items(first)[0]->setExpanded(false);
  EXPECT_EQ(store.nodes, (std::vector<core::CollapsedNode>{{48, 0}}));
  first.SetOutputText(L"A{B{C}}D", L"Output", 48, &store);
  EXPECT_TRUE(Items(first)[0]->isExpanded());
}

TEST_F(OutputTreeTest, ItemsBesideTheTitleAreNumberedAfterIt) {
  CountingStore store;
  CRoughnessOutputTreeControl tree;
  tree.SetOutputText(L"{X{Y}}A{B}", L"Output", 48, &store);
  const auto items = Items(tree);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[2]->text(0), QStringLiteral("B"));
  EXPECT_EQ(items[3]->text(0), QStringLiteral("X"));
  items[3]->setExpanded(false);
  EXPECT_EQ(store.nodes, (std::vector<core::CollapsedNode>{{48, 3}}));
  tree.SetOutputText(L"{X{Y}}A{B}", L"Output", 48, &store);
  EXPECT_FALSE(Items(tree)[3]->isExpanded());
  EXPECT_TRUE(Items(tree)[1]->isExpanded());
}

TEST_F(OutputTreeTest, CollapsedItemsOutlastARestart) {
  testing_support::TempFolder folder;
  const std::wstring path = QString::fromStdString(folder / "SeriographDisplay.dat").toStdWString();
  {
    core::SeriographDisplayDataset settings;
    settings.Load(path);  // no file yet: the path becomes the settings path
    CRoughnessOutputTreeControl tree;
    tree.SetOutputText(L"A{B{C}}D", L"Output", 48, &settings);
    Items(tree)[2]->setExpanded(false);
  }
  core::SeriographDisplayDataset restarted;
  ASSERT_TRUE(restarted.Load(path));
  CRoughnessOutputTreeControl tree;
  tree.SetOutputText(L"A{B{C}}D", L"Output", 48, &restarted);
  EXPECT_FALSE(Items(tree)[2]->isExpanded());
  EXPECT_TRUE(Items(tree)[1]->isExpanded());
}

// A stored output may nest without limit: the tree bounds its depth (Qt's layout recursed per level
// and overflowed the stack at 30,000) and keeps every item.
TEST_F(OutputTreeTest, DeeplyNestedOutputIsShownFlattenedWithEveryItem) {
  for (const int levels : {30000, 100000}) {
    std::wstring text;
    for (int i = 0; i < levels; ++i) text += L"a{";
    text += std::wstring(static_cast<std::size_t>(levels), L'}');
    CRoughnessOutputTreeControl tree;
    tree.resize(400, 300);
    tree.SetOutputText(text, L"Output", 48, nullptr);
    tree.show();
    ProcessEvents();
    tree.scrollToBottom();
    ProcessEvents();
    const auto items = Items(tree);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(levels) + 1);
    int deepest = 0;
    for (const QTreeWidgetItem* item : {items[1], items.back()}) {
      int depth = 0;
      for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) ++depth;
      deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(deepest, calc::kMaxOutputTextDepth + 1);
  }
}

}  // namespace
