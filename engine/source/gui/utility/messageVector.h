// MessageVector: an ordered store of text lines, each with an integer tag (a chat log or message history). Other
// objects subscribe as spectators and are told of every insertion and deletion, and of the store going away.
#pragma once

#include "console/simBase.h"

#include <deque>
#include <string>
#include <vector>

class MessageVector : public SimObject
{
  typedef SimObject Parent;

public:
  /// What a spectator is told.
  enum MessageCode : U32
  {
    LineInserted = 0,
    LineDeleted = 1,
    VectorDeletion = 2,
  };
  /// A spectator's callback: its own key, the message and the line index it concerns (0 for VectorDeletion). The
  /// key is whatever the spectator registered with (usually itself), kept at full pointer width.
  typedef void (*SpectatorCallback)(void* key, MessageCode message, U32 lineIndex);

  struct MessageLine
  {
    std::string message;
    S32 messageTag = 0;
  };

  MessageVector();
  ~MessageVector() override;
  DECLARE_CONOBJECT(MessageVector);

  void onRemove() override;

  // ---- own virtual operations ----
  /// Inserts a copy of the text at the index (later lines move up) and tells every spectator.
  virtual void insertLine(U32 index, const char* text, S32 tag);
  /// Removes the line at the index (later lines move down) and tells every spectator.
  virtual void deleteLine(U32 index);

  void pushBackLine(const char* text, S32 tag) { insertLine(getNumLines(), text, tag); }
  void pushFrontLine(const char* text, S32 tag) { insertLine(0, text, tag); }
  /// False when there is no line to pop.
  bool popBackLine();
  bool popFrontLine();
  void clear();

  U32 getNumLines() const { return U32(mMessageLines.size()); }
  const MessageLine& getLine(U32 index) const { return mMessageLines[index]; }
  /// The index of the first line with the tag, -1 when none has it.
  S32 findLineByTag(S32 tag) const;

  /// Subscribes a spectator and replays every existing line to it as an insertion; a key already subscribed
  /// changes nothing.
  void registerSpectator(SpectatorCallback callback, void* key);
  /// Replays the deletion of every line (last first) to the spectator and unsubscribes it.
  void unregisterSpectator(void* key);

  /// Writes the optional header, the line count, then "tag text" per line (escaped), each line ended by "\r\n".
  bool dump(const char* fileName, const char* header = nullptr);

private:
  struct Spectator
  {
    SpectatorCallback callback;
    void* key;
  };
  /// Tells every spectator in registration order.
  void notifySpectators(MessageCode message, U32 index);

  /// A deque: a log that drops its oldest line for each new one costs no move of the others.
  std::deque<MessageLine> mMessageLines;
  std::vector<Spectator> mSpectators;
};
