// The dispatcher seen from native code: message objects that arrive unregistered, queue names that share a hash,
// and native listeners that are destroyed while they belong to queues.
#include "console/simTestSupport.h"
#include "core/hashFunction.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Records what it receives; answers `answer`.
class RecordingListener : public Dispatcher::IMessageListener
{
public:
  bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override
  {
    received.push_back(std::string(queue) + "/" + event + "/" + data);
    return answer;
  }
  bool onMessageObjectReceived(StringTableEntry queue, Message* message) override
  {
    received.push_back(std::string(queue) + "/#" + std::to_string(message->getId()));
    messageIds.push_back(message->getId());
    registeredWhenSeen = message->isProperlyAdded();
    return answer;
  }

  std::vector<std::string> received;
  std::vector<SimObjectId> messageIds;
  bool registeredWhenSeen = false;
  bool answer = true;
};

/// A listener that lives until the very end of the process: it leaves its queue after everything else is gone.
RecordingListener gLastListener;

class DispatcherTest : public SimTest
{
};

TEST_F(DispatcherTest, NamesWithOneHashAreTwoQueues)
{
  const char* first = "queue33315";
  const char* second = "queue76921";
  ASSERT_EQ(hashLookup2(first, U32(std::strlen(first)), 0), hashLookup2(second, U32(std::strlen(second)), 0));

  RecordingListener one, two;
  Dispatcher::registerMessageListener(first, &one);
  EXPECT_FALSE(Dispatcher::isQueueRegistered(second));
  Dispatcher::registerMessageListener(second, &two);
  Dispatcher::dispatchMessage(second, "e", "d");
  EXPECT_TRUE(one.received.empty());
  EXPECT_EQ(two.received, std::vector<std::string>{"queue76921/e/d"});

  Dispatcher::unregisterMessageQueue(first);
  EXPECT_TRUE(Dispatcher::isQueueRegistered(second));
  Dispatcher::unregisterMessageQueue(second);
}

TEST_F(DispatcherTest, UnregisteredMessageTakesTheLowestFreeMessageIdAndGoesAfterwards)
{
  RecordingListener listener;
  Dispatcher::registerMessageListener("ids", &listener);

  // 1027 is taken by another object: the message gets 1028.
  SimObject* holder = new SimObject;
  ASSERT_TRUE(holder->registerObject(U32(MessageObjectIdFirst)));

  Message* message = new Message;
  EXPECT_TRUE(Dispatcher::dispatchMessageObject("ids", message));
  ASSERT_EQ(listener.messageIds.size(), 1u);
  EXPECT_EQ(listener.messageIds[0], SimObjectId(MessageObjectIdFirst + 1));
  EXPECT_TRUE(listener.registeredWhenSeen);
  EXPECT_EQ(Sim::findObjectById(listener.messageIds[0]), nullptr) << "the message outlived its dispatch";

  // A message the caller holds stays, registered, after the dispatch.
  Message* held = new Message;
  held->addReference();
  Dispatcher::dispatchMessageObject("ids", held);
  EXPECT_EQ(Sim::findObjectById(listener.messageIds[1]), held);
  held->freeReference();
  EXPECT_EQ(Sim::findObjectById(listener.messageIds[1]), nullptr);

  holder->deleteObject();
  Dispatcher::unregisterMessageQueue("ids");
}

TEST_F(DispatcherTest, NoFreeMessageIdRefusesTheMessage)
{
  RecordingListener listener;
  Dispatcher::registerMessageListener("full", &listener);
  std::vector<SimObject*> holders;
  for (U32 id = MessageObjectIdFirst; id <= MessageObjectIdFirst + 62; id++) {
    holders.push_back(new SimObject);
    ASSERT_TRUE(holders.back()->registerObject(id));
  }

  ConsoleCapture capture;
  // The message is freed when it is refused (the sanitizer build reports it otherwise).
  EXPECT_FALSE(Dispatcher::dispatchMessageObject("full", new Message));
  EXPECT_TRUE(capture.contains(
    "dispatchMessageObject: Message was not registered and no more object IDs are available for messages"));
  EXPECT_TRUE(listener.received.empty());

  // One id free again (the last of the range) and the next message takes it.
  holders.back()->deleteObject();
  holders.pop_back();
  EXPECT_TRUE(Dispatcher::dispatchMessageObject("full", new Message));
  ASSERT_EQ(listener.messageIds.size(), 1u);
  EXPECT_EQ(listener.messageIds[0], SimObjectId(1089));

  for (SimObject* holder : holders)
    holder->deleteObject();
  Dispatcher::unregisterMessageQueue("full");
}

TEST_F(DispatcherTest, DestroyedListenerLeavesEveryQueue)
{
  RecordingListener other;
  auto doomed = std::make_unique<RecordingListener>();
  for (const char* queue : {"d1", "d2", "d3"})
    Dispatcher::registerMessageListener(queue, doomed.get());
  Dispatcher::registerMessageListener("d2", &other);
  EXPECT_EQ(doomed->getJoinedQueues().size(), 3u);
  doomed.reset();

  for (const char* queue : {"d1", "d2", "d3"})
    EXPECT_TRUE(Dispatcher::dispatchMessage(queue, "e", ""));
  EXPECT_EQ(other.received, std::vector<std::string>{"d2/e/"});

  // Unregistering a queue empties the joined lists of its listeners.
  Dispatcher::unregisterMessageQueue("d2");
  EXPECT_TRUE(other.getJoinedQueues().empty());
  Dispatcher::unregisterMessageQueue("d1");
  Dispatcher::unregisterMessageQueue("d3");
}

TEST_F(DispatcherTest, ListenerAliveAtProcessEndLeavesLast)
{
  // Joined here, left by its destructor when the process ends, after the object system and the test
  // framework are gone; the dispatcher is still there for it then.
  EXPECT_TRUE(Dispatcher::registerMessageListener("toTheEnd", &gLastListener));
  EXPECT_EQ(Dispatcher::getDispatchDepth(), 0u);
}

} // namespace
