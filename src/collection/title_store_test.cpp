#include "collection/title_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every stored title stays intact while later ones fill chunks, titles
// longer than a chunk included.
TEST(TitleStore, StoredTitlesStayPutAcrossChunks) {
  TitleStore store;
  std::vector<std::string> texts;
  std::vector<const char*> stored;
  for (int i = 0; i < 3000; ++i) {
    std::string text = "Level " + std::to_string(i);
    if (i % 500 == 7) text.append(70000, 'x');  // more than the largest chunk
    if (i % 97 == 0) text.clear();
    texts.push_back(text);
    stored.push_back(store.Store(text.data(), static_cast<uint32_t>(text.size())));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_NE(stored[i], nullptr);
    EXPECT_EQ(std::string(stored[i]), texts[i]) << i;
  }
}
