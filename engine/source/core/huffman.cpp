// The Huffman string coder and the string operations of BitStream built on it.
#include "core/huffman.h"

#include "core/bitStream.h"

#include <cstring>

namespace {

// How often each byte value occurs in typical game text; every value not listed occurs 0 times.
struct CharCount
{
  U8 c;
  U32 count;
};
constexpr CharCount kCharCounts[] = {
  {9, 329},    {10, 21},    {32, 2809},  {33, 68},    {35, 27},    {37, 58},    {38, 3},     {39, 62},
  {40, 4},     {41, 7},     {44, 15},    {45, 65},    {46, 554},   {47, 3},     {48, 394},   {49, 404},
  {50, 189},   {51, 117},   {52, 30},    {53, 51},    {54, 27},    {55, 15},    {56, 34},    {57, 32},
  {58, 80},    {59, 1},     {60, 142},   {61, 3},     {62, 142},   {63, 39},    {65, 144},   {66, 125},
  {67, 44},    {68, 122},   {69, 275},   {70, 70},    {71, 135},   {72, 61},    {73, 127},   {74, 8},
  {75, 12},    {76, 113},   {77, 246},   {78, 122},   {79, 36},    {80, 185},   {81, 1},     {82, 149},
  {83, 309},   {84, 335},   {85, 12},    {86, 11},    {87, 14},    {88, 54},    {89, 151},   {92, 2},
  {95, 211},   {97, 2090},  {98, 344},   {99, 736},   {100, 993},  {101, 2872}, {102, 701},  {103, 605},
  {104, 646},  {105, 1552}, {106, 328},  {107, 305},  {108, 1240}, {109, 735},  {110, 1533}, {111, 1713},
  {112, 562},  {113, 3},    {114, 1775}, {115, 1149}, {116, 1469}, {117, 979},  {118, 407},  {119, 553},
  {120, 59},   {121, 279},  {122, 31},   {126, 68},
};
// Catches an entry added or dropped by accident, which could change the codes and make existing
// text unreadable.
static_assert(sizeof(kCharCounts) / sizeof(kCharCounts[0]) == 84);

} // namespace

HuffmanStringCoder& HuffmanStringCoder::get()
{
  static HuffmanStringCoder coder;
  return coder;
}

void HuffmanStringCoder::buildTables()
{
  m_built = true;
  U32 counts[256] = {};
  for (const CharCount& cc : kCharCounts)
    counts[cc.c] = cc.count;

  m_nodes.clear();
  // Room for the root's slot plus the 255 merges that join 256 leaves.
  m_nodes.reserve(256);
  m_nodes.push_back(Node{0, 0, 0}); // the root, filled in at the end

  for (U32 c = 0; c < 256; ++c) {
    // Bytes missing from the table get weight 1 and so still receive a code; tab, counted 329
    // times, gets 330.
    m_leaves[c].pop = counts[c] + 1; // no weight is zero
    m_leaves[c].symbol = U8(c);
    m_leaves[c].code = 0;
    m_leaves[c].numBits = 0;
  }

  // Work list of subtrees, each a child index as the nodes store them.
  S16 work[256];
  // Leaf c is stored as -c - 1, so leaf 0 becomes -1 and cannot be confused with node 0; leaf 255
  // becomes -256.
  for (S32 c = 0; c < 256; ++c)
    work[c] = S16(-c - 1);
  auto weight = [this](S16 index) { return index >= 0 ? m_nodes[U32(index)].pop : m_leaves[-index - 1].pop; };

  U32 workSize = 256;
  while (workSize > 1) {
    U32 min1 = 0xFFFFFFFE, min2 = 0xFFFFFFFF;
    S32 pos1 = -1, pos2 = -1;
    // Finds the two lightest subtrees in one pass. The strict comparisons let the earlier entry
    // win a tie, and ties are common among the weight 1 leaves, so scan order helps decide the
    // codes.
    for (U32 i = 0; i < workSize; ++i) {
      const U32 w = weight(work[i]);
      if (w < min1) {
        min2 = min1;
        pos2 = pos1;
        min1 = w;
        pos1 = S32(i);
      } else if (w < min2) {
        min2 = w;
        pos2 = S32(i);
      }
    }
    // The lightest subtree goes under bit 0 and the second lightest under bit 1; swapping them
    // would change the format.
    const Node node{min1 + min2, work[pos1], work[pos2]};
    m_nodes.push_back(node);
    const S16 nodeIndex = S16(m_nodes.size() - 1);

    const U32 lo = U32(pos1 < pos2 ? pos1 : pos2);
    const U32 hi = U32(pos1 < pos2 ? pos2 : pos1);
    // The merged node takes the lower slot and the last entry fills the upper one. With 5 entries
    // and picks at 1 and 3, the node lands in 1 and entry 4 moves to 3. This order affects later
    // ties, so it must stay as it is.
    work[lo] = nodeIndex;
    if (hi != workSize - 1)
      work[hi] = work[workSize - 1];
    --workSize;
  }
  // Decoding starts at node 0, so the final merge is copied there; its child indices remain valid.
  m_nodes[0] = m_nodes[U32(work[0])];

  generateCodes(0, 0, 0);
}

void HuffmanStringCoder::generateCodes(S16 index, U32 code, S32 depth)
{
  if (index < 0) {
    Leaf& leaf = m_leaves[-index - 1];
    leaf.code = code;
    leaf.numBits = U8(depth);
    return;
  }
  const Node node = m_nodes[U32(index)];
  // The branch taken at each depth sets the bit of that number: 0, 1, 1 from the root gives code 6
  // with numBits 3. The guard avoids a shift by 32 or more, which is undefined.
  const U32 bit = depth < 32 ? (U32(1) << depth) : 0;
  generateCodes(node.index0, code & ~bit, depth + 1);
  generateCodes(node.index1, code | bit, depth + 1);
}

bool HuffmanStringCoder::writeBuffer(BitStream& stream, const char* text, S32 maxLen)
{
  // Produces the same flag and length as an empty text, so the reader cannot tell null from "".
  if (!text) {
    stream.writeFlag(false);
    stream.writeInt(0, 8);
    return true;
  }
  if (!m_built)
    buildTables();
  if (maxLen > 255)
    maxLen = 255;
  if (maxLen < 0)
    maxLen = 0;

  S32 len = S32(std::strlen(text));
  if (len > maxLen)
    len = maxLen;
  U32 total = 0;
  for (S32 i = 0; i < len; ++i)
    total += m_leaves[U8(text[i])].numBits;

  // Huffman is used only when strictly shorter: three characters must take under 24 bits. An empty
  // text therefore goes out raw.
  if (total < U32(len) * 8) {
    stream.writeFlag(true);
    stream.writeInt(len, 8);
    for (S32 i = 0; i < len; ++i) {
      const Leaf& leaf = m_leaves[U8(text[i])];
      const U8 bytes[4] = {U8(leaf.code), U8(leaf.code >> 8), U8(leaf.code >> 16), U8(leaf.code >> 24)};
      stream.writeBits(leaf.numBits, bytes);
    }
  } else {
    stream.writeFlag(false);
    stream.writeInt(len, 8);
    stream.writeBits(len * 8, text);
  }
  return true;
}

// destination needs maxLen + 1 bytes, since the terminator is stored after up to maxLen
// characters.
bool HuffmanStringCoder::readBuffer(BitStream& stream, char* destination, S32 maxLen)
{
  if (!m_built)
    buildTables();
  const bool compressed = stream.readFlag();
  const S32 len = stream.readInt(8);
  if (len > maxLen) {
    // A peer may send any length; never write past the caller's room.
    stream.setError();
    destination[0] = 0;
    return false;
  }
  if (compressed) {
    for (S32 i = 0; i < len; ++i) {
      S16 index = 0;
      // Follows one bit per level from the root until a negative index names a leaf.
      do
        index = stream.readFlag() ? m_nodes[U32(index)].index1 : m_nodes[U32(index)].index0;
      while (index >= 0);
      destination[i] = char(m_leaves[-index - 1].symbol);
    }
  } else {
    stream.readBits(len * 8, destination);
  }
  destination[len] = 0;
  if (!stream.isValid())
    destination[0] = 0; // the stream ran out: what was read is not the string that was sent
  // False is kept for a refused length; a stream that ran out also returns true, so callers must
  // check the stream to tell it from an empty string.
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// BitStream strings

void BitStream::writeString(const char* text, S32 maxLen)
{
  if (!text)
    text = "";
  if (maxLen > 255)
    maxLen = 255; // lengths travel in 8 bits
  if (maxLen < 0)
    maxLen = 0;

  // Sends only what differs from the previous string. With "player1" in the buffer and "player2"
  // to send, shared is 6, so a flag, the number 6 and "2" are written.
  if (m_stringBuffer) {
    S32 shared = 0;
    while (shared < maxLen && text[shared] && text[shared] == m_stringBuffer[shared])
      ++shared;
    // Must follow the comparison, which needs the old contents, and precede the advance of text,
    // because the buffer has to hold the whole string for the next call.
    std::strncpy(m_stringBuffer, text, size_t(maxLen));
    m_stringBuffer[maxLen] = 0;
    if (writeFlag(shared > 2)) {
      writeInt(shared, 8);
      text += shared;
      maxLen -= shared;
    }
  }
  HuffmanStringCoder::get().writeBuffer(*this, text, maxLen);
}

void BitStream::readString(char* destination)
{
  HuffmanStringCoder& coder = HuffmanStringCoder::get();
  if (m_stringBuffer) {
    if (readFlag()) {
      const S32 offset = readInt(8);
      // The tail is decoded right behind the kept prefix, completing the string in the buffer. The
      // limit keeps the total at 255 characters: after an offset of 6, at most 249 may follow.
      if (!coder.readBuffer(*this, m_stringBuffer + offset, 255 - offset)) {
        m_stringBuffer[0] = 0;
        destination[0] = 0;
        return;
      }
      std::memcpy(destination, m_stringBuffer, std::strlen(m_stringBuffer) + 1);
      return;
    }
    coder.readBuffer(*this, destination, 255);
    // A string sent whole also replaces the buffer, as it does in writeString; otherwise the next
    // shared prefix would be taken from different text.
    std::memcpy(m_stringBuffer, destination, std::strlen(destination) + 1);
    return;
  }
  coder.readBuffer(*this, destination, 255);
}
