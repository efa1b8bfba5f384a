/* The libcurl side of the HTTP benchmark: the same requests as the engine's script makes, one connection per
 * request ("Connection: close", no reuse), body bytes counted and dropped.
 *   curlClient <port> kb <count>     count sequential GETs of /kb (1 KB)
 *   curlClient <port> big <count>    count sequential GETs of /big (5 MB each)
 *   curlClient <port> none           nothing (start-up and shut-down only)
 * Prints "bytes=N" with the body bytes read. */
#include <curl/curl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static size_t bodyBytes;

static size_t onBody(char* data, size_t size, size_t count, void* user)
{
  (void)data;
  (void)user;
  bodyBytes += size * count;
  return size * count;
}

static int fetch(CURL* curl, const char* url)
{
  curl_easy_setopt(curl, CURLOPT_URL, url);
  return curl_easy_perform(curl) == CURLE_OK;
}

int main(int argc, char** argv)
{
  if (argc < 3)
    return 2;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  struct curl_slist* headers = curl_slist_append(NULL, "Connection: close");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  char url[256];
  int ok = 1;
  if (!strcmp(argv[2], "kb")) {
    const int count = argc > 3 ? atoi(argv[3]) : 500;
    snprintf(url, sizeof(url), "http://127.0.0.1:%s/kb", argv[1]);
    for (int i = 0; i < count && ok; ++i)
      ok = fetch(curl, url);
  }
  else if (!strcmp(argv[2], "big")) {
    const int count = argc > 3 ? atoi(argv[3]) : 1;
    snprintf(url, sizeof(url), "http://127.0.0.1:%s/big", argv[1]);
    for (int i = 0; i < count && ok; ++i)
      ok = fetch(curl, url);
  }
  printf("bytes=%zu\n", bodyBytes);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  curl_global_cleanup();
  return ok ? 0 : 1;
}
