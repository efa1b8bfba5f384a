// HuffmanStringCoder: the fixed Huffman code with which bit streams send text.
//
// The code is built once from a built-in table of character frequencies. The table is part of the wire and
// file formats: both ends must use the same one.
#pragma once

#include "core/tVector.h"
#include "platform/types.h"

class BitStream;

class HuffmanStringCoder
{
public:
  struct Leaf
  {
    U32 pop;     ///< weight: the character's count + 1
    U8 numBits;  ///< code length
    U8 symbol;
    U32 code;    ///< code bits, first bit sent in the least significant bit
  };
  struct Node
  {
    U32 pop;
    S16 index0; ///< child for bit 0: >= 0 a node, < 0 the leaf -i - 1
    S16 index1; ///< child for bit 1
  };

  /// Writes a flag (Huffman or raw), an 8-bit length (the text's, at most maxLen) and the characters.
  bool writeBuffer(BitStream& stream, const char* text, S32 maxLen);
  /// Reads a string written by writeBuffer into destination. A length above maxLen is refused: the stream's
  /// error flag is set, destination gets "" and the result is false.
  bool readBuffer(BitStream& stream, char* destination, S32 maxLen = 255);

  void buildTables();
  const Leaf& getLeaf(U8 symbol)
  {
    if (!m_built)
      buildTables();
    return m_leaves[symbol];
  }
  U32 getNodeCount()
  {
    if (!m_built)
      buildTables();
    return m_nodes.size();
  }

  /// The one coder of the program.
  static HuffmanStringCoder& get();

private:
  void generateCodes(S16 index, U32 code, S32 depth);

  bool m_built = false;
  Leaf m_leaves[256] = {};
  Vector<Node> m_nodes;
};
