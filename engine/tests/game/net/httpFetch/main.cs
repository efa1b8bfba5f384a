// HTTP objects fetching from the test's own server on 127.0.0.1 (tools/run-http-test.sh starts it and writes
// port.cs): plain and chunked bodies, the request line and headers the server saw, a POST, and a server that
// keeps connections open unless asked to close them.
exec("harness/check.cs");
exec("port.cs");

function strrepeat(%text, %n)
{
   %out = "";
   for (%i = 0; %i < %n; %i++)
      %out = %out @ %text;
   return %out;
}

$server = "127.0.0.1:" @ $HttpFixturePort;
$case = 0;
// name, address, path, query ("-" for none), post body ("-" for a GET), expected lines
$cases[0] = "plain body, last line without newline" TAB $server TAB "/plain" TAB "-" TAB "-" TAB
            "[first line][second line][last line without newline]";
$cases[1] = "chunked 5, 3, 0" TAB $server TAB "/chunked" TAB "-" TAB "-" TAB "[ab][cdef]";
$cases[2] = "chunked header in other letters" TAB $server TAB "/chunkedVariant" TAB "-" TAB "-" TAB "[ab][cdef]";
$cases[3] = "an ampersand in the query" TAB $server TAB "/echo" TAB "a=1&b=2" TAB "-" TAB
            "[GET /echo?a=1%26b=2][host=127.0.0.1][connection=close][body=]";
$cases[4] = "a byte above 127" TAB $server TAB "/caf\xe9" TAB "-" TAB "-" TAB
            "[GET /caf%E9][host=127.0.0.1][connection=close][body=]";
$cases[5] = "an ip: address" TAB "ip:" @ $server TAB "/echo" TAB "-" TAB "-" TAB
            "[GET /echo][host=127.0.0.1][connection=close][body=]";
$cases[6] = "a post" TAB $server TAB "/form" TAB "" TAB "x=1&y=2" TAB
            "[POST /form][host=127.0.0.1][connection=close][body=x=1&y=2]";
$cases[7] = "a keep-alive server closes when asked" TAB $server TAB "/kb" TAB "-" TAB "-" TAB
            "[" @ strrepeat("y", 1023) @ "]";
$caseCount = 8;

function Fetch::onLine(%this, %line)
{
   $got = $got @ "[" @ %line @ "]";
}

function Fetch::onConnectFailed(%this)
{
   check("connected: " @ getField($cases[$case], 0), 0, 1);
   schedule(0, 0, nextCase);
}

function Fetch::onDisconnect(%this)
{
   %c = $cases[$case];
   check(getField(%c, 0), $got, getField(%c, 5));
   // The server keeps a connection open for 30 s unless the request asks it to close: an end within 20 s came from
   // the close (within a second on an idle machine), on a busy machine too.
   check("ended promptly: " @ getField(%c, 0), getRealTime() - $started < 20000, 1);
   schedule(0, 0, nextCase);
}

function nextCase()
{
   $case++;
   runCase();
}

function runCase()
{
   if ($case >= $caseCount)
   {
      cancel($timeout);
      finishChecks();
      return;
   }
   %c = $cases[$case];
   $got = "";
   $started = getRealTime();
   %query = getField(%c, 3);
   %body = getField(%c, 4);
   if (%body !$= "-")
      Fetch.post(getField(%c, 1), getField(%c, 2), %query, %body);
   else if (%query $= "-")
      Fetch.get(getField(%c, 1), getField(%c, 2));
   else
      Fetch.get(getField(%c, 1), getField(%c, 2), %query);
}

function timedOut()
{
   check("finished in time (at case " @ $case @ ", got " @ $got @ ")", 0, 1);
   finishChecks();
}

new HTTPObject(Fetch);
$timeout = schedule(60000, 0, timedOut);
runCase();
