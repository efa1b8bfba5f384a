/* The ENet side of the network benchmark: the same echo exchange as the engine's scripts in engine/.
 *
 *   enetBench server <port> <bandwidth>
 *   enetBench client <proxy port> <bandwidth> <window> <seconds> <payloads file>
 *
 * Both ends send at most <bandwidth> bytes a second, counted as ENet's own total of bytes sent (headers,
 * acknowledgements and resends included), with a burst of one engine packet: ENet's bandwidth settings alone do
 * not limit reliable traffic on loopback, so each end holds back new messages and echoes while it is over budget,
 * as the engine holds events until its next packet is due. They also pass the bandwidth to ENet, and wait at most
 * 1 ms in each service call, as the engine's loop sleeps 1 ms. Messages are reliable and ordered on channel 0: a 4-byte
 * sequence number followed by the payload text. The client keeps <window> messages in flight, counts for
 * <seconds> after a second of warming up the echoes that complete and their round trips in whole milliseconds,
 * prints "measure-start", "measure-end" and "result msgs=N p50=A p99=B" as the engine's client does, and quits.
 * The server quits when the client disconnects. */
#include <enet/enet.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_PAYLOADS 256
#define MAX_RTT 60000
#define BURST 450

static uint32_t rateStart;
static uint32_t byteRate;

static char* payloads[MAX_PAYLOADS];
static size_t payloadCount;
static uint32_t rttCount[MAX_RTT + 1];

static uint32_t nowMs(void)
{
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint32_t)(ts.tv_sec * 1000u + ts.tv_nsec / 1000000u);
}

static void readPayloads(const char* path)
{
  FILE* file = fopen(path, "r");
  char line[1024];
  if (!file) {
    perror(path);
    exit(1);
  }
  while (payloadCount < MAX_PAYLOADS && fgets(line, sizeof line, file)) {
    line[strcspn(line, "\r\n")] = 0;
    payloads[payloadCount++] = strdup(line);
  }
  fclose(file);
  if (!payloadCount) {
    fprintf(stderr, "no payloads\n");
    exit(1);
  }
}

/* True while the bytes this host has sent stay within the byte rate since it started. */
static int withinBudget(const ENetHost* host)
{
  uint64_t allowed = (uint64_t)byteRate * (uint32_t)(nowMs() - rateStart) / 1000u + BURST;
  return host->totalSentData < allowed;
}

static int server(int port, uint32_t bandwidth)
{
  ENetAddress address;
  enet_address_set_host(&address, "127.0.0.1");
  address.port = (enet_uint16)port;
  ENetHost* host = enet_host_create(&address, 4, 1, bandwidth, bandwidth);
  if (!host) {
    fprintf(stderr, "cannot open port %d\n", port);
    return 1;
  }
  printf("listening\n");
  fflush(stdout);
  uint32_t deadline = nowMs() + 120000;
  /* Echoes wait here, in order, while the server is over its byte budget. */
  ENetPacket** waiting = NULL;
  size_t waitingHead = 0, waitingTail = 0, waitingCapacity = 0;
  ENetPeer* client = NULL;
  rateStart = nowMs();
  byteRate = bandwidth;
  for (;;) {
    ENetEvent event;
    int got = enet_host_service(host, &event, 1);
    while (got > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        client = event.peer;
        rateStart = nowMs();
        host->totalSentData = 0;
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        if (waitingTail == waitingCapacity) {
          if (waitingHead > 0) {
            memmove(waiting, waiting + waitingHead, (waitingTail - waitingHead) * sizeof *waiting);
            waitingTail -= waitingHead;
            waitingHead = 0;
          } else {
            waitingCapacity = waitingCapacity ? waitingCapacity * 2 : 1024;
            waiting = realloc(waiting, waitingCapacity * sizeof *waiting);
          }
        }
        waiting[waitingTail++] = event.packet;
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        enet_host_destroy(host);
        return 0;
      }
      got = enet_host_service(host, &event, 0);
    }
    while (client && waitingHead < waitingTail && withinBudget(host)) {
      ENetPacket* packet = waiting[waitingHead++];
      enet_peer_send(client, 0, enet_packet_create(packet->data, packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
      enet_packet_destroy(packet);
      enet_host_flush(host);
    }
    if ((int32_t)(nowMs() - deadline) > 0)
      break;
  }
  enet_host_destroy(host);
  return 0;
}

static uint32_t nextSeq;
static uint32_t* sentAt;
static size_t sentCapacity;

static void sendOne(ENetPeer* peer)
{
  uint32_t seq = nextSeq++;
  if (seq >= sentCapacity) {
    sentCapacity = sentCapacity ? sentCapacity * 2 : 65536;
    sentAt = realloc(sentAt, sentCapacity * sizeof *sentAt);
  }
  sentAt[seq] = nowMs();
  const char* text = payloads[seq % payloadCount];
  size_t length = strlen(text);
  ENetPacket* packet = enet_packet_create(NULL, 4 + length, ENET_PACKET_FLAG_RELIABLE);
  memcpy(packet->data, &seq, 4);
  memcpy(packet->data + 4, text, length);
  enet_peer_send(peer, 0, packet);
}

static uint32_t percentile(uint32_t completed, double share, uint32_t maxRtt)
{
  uint32_t want = (uint32_t)(completed * share + 0.999999);
  uint32_t seen = 0;
  for (uint32_t rtt = 0; rtt <= maxRtt; rtt++) {
    seen += rttCount[rtt];
    if (seen >= want)
      return rtt;
  }
  return maxRtt;
}

static int client(int port, uint32_t bandwidth, int window, int seconds, const char* payloadFile)
{
  readPayloads(payloadFile);
  ENetHost* host = enet_host_create(NULL, 1, 1, bandwidth, bandwidth);
  ENetAddress address;
  enet_address_set_host(&address, "127.0.0.1");
  address.port = (enet_uint16)port;
  ENetPeer* peer = enet_host_connect(host, &address, 1, 0);
  uint32_t start = nowMs(), measureFrom = 0, measureUntil = 0;
  uint32_t completed = 0, maxRtt = 0, owed = 0;
  byteRate = bandwidth;
  int measuring = 0, connected = 0;
  for (;;) {
    ENetEvent event;
    int got = enet_host_service(host, &event, 1);
    while (got > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        connected = 1;
        rateStart = nowMs();
        host->totalSentData = 0;
        owed = (uint32_t)window;
        measureFrom = nowMs() + 1000;
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        uint32_t seq;
        memcpy(&seq, event.packet->data, 4);
        if (measuring && seq < nextSeq) {
          uint32_t rtt = nowMs() - sentAt[seq];
          if (rtt > MAX_RTT)
            rtt = MAX_RTT;
          rttCount[rtt]++;
          if (rtt > maxRtt)
            maxRtt = rtt;
          completed++;
        }
        enet_packet_destroy(event.packet);
        owed++;
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        fprintf(stderr, "disconnected\n");
        return 1;
      }
      got = enet_host_service(host, &event, 0);
    }
    while (owed > 0 && withinBudget(host)) {
      sendOne(peer);
      owed--;
      enet_host_flush(host);
    }
    uint32_t now = nowMs();
    if (connected && !measuring && !measureUntil && (int32_t)(now - measureFrom) >= 0) {
      printf("measure-start\n");
      fflush(stdout);
      measuring = 1;
      measureUntil = now + (uint32_t)seconds * 1000u;
    } else if (measuring && (int32_t)(now - measureUntil) >= 0) {
      measuring = 0;
      printf("measure-end\nresult msgs=%u p50=%u p99=%u\n", completed, percentile(completed, 0.5, maxRtt),
             percentile(completed, 0.99, maxRtt));
      fflush(stdout);
      enet_peer_disconnect(peer, 0);
      uint32_t until = nowMs() + 3000;
      while ((int32_t)(nowMs() - until) < 0 && enet_host_service(host, &event, 10) >= 0)
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
          break;
      enet_host_destroy(host);
      return 0;
    }
    if (!connected && now - start > 10000) {
      fprintf(stderr, "connect timed out\n");
      return 1;
    }
  }
}

int main(int argc, char** argv)
{
  if (enet_initialize() != 0)
    return 1;
  atexit(enet_deinitialize);
  if (argc == 4 && !strcmp(argv[1], "server"))
    return server(atoi(argv[2]), (uint32_t)atoi(argv[3]));
  if (argc == 7 && !strcmp(argv[1], "client"))
    return client(atoi(argv[2]), (uint32_t)atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), argv[6]);
  fprintf(stderr, "usage: enetBench server <port> <bandwidth> | client <proxy port> <bandwidth> <window> <seconds> "
                  "<payloads file>\n");
  return 2;
}
