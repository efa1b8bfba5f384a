// The engine's client of the network benchmark. It keeps $benchWindow "Echo" remote commands in flight: each echo
// that comes back sends the next one. After a second of warming up it counts, for $benchSeconds, the echoes that
// complete and their round trips (whole milliseconds from send to echo), then prints
//   measure-start / measure-end      (the harness reads processor times and proxy counters at these lines)
//   result msgs=N p50=A p99=B
// and quits.
exec("bench.cs");
exec("port.cs");
$Pref::timeManagerProcessInterval = 1;
$Pref::Net::BindAddress = "127.0.0.1";
$pref::Net::PacketRateToServer = 32;
$pref::Net::PacketRateToClient = 32;
$pref::Net::PacketSize = $benchPacketSize;
setNetPort(0);

// The payloads: the same texts the ENet client sends, one a line.
$payloads = 0;
%file = new FileObject();
if (%file.openForRead("payloads.txt"))
   while (!%file.isEOF())
   {
      $payload[$payloads] = %file.readLine();
      $payloads++;
   }
%file.delete();

$next = 0;
$measuring = 0;
$completed = 0;
$maxRtt = 0;

function sendOne()
{
   %seq = $next;
   $next++;
   $sentAt[%seq] = getRealTime();
   commandToServer('Echo', %seq, $payload[%seq % $payloads]);
}

function clientCmdEcho(%seq, %payload)
{
   if ($measuring)
   {
      %rtt = getRealTime() - $sentAt[%seq];
      $rttCount[%rtt]++;
      if (%rtt > $maxRtt)
         $maxRtt = %rtt;
      $completed++;
   }
   $sentAt[%seq] = "";
   sendOne();
}

function startMeasuring()
{
   echo("measure-start");
   $measuring = 1;
   schedule($benchSeconds * 1000, 0, stopMeasuring);
}

/// The round trip below which the given share of the counted echoes fall.
function percentile(%share)
{
   %want = mCeil($completed * %share);
   %seen = 0;
   for (%rtt = 0; %rtt <= $maxRtt; %rtt++)
   {
      %seen += $rttCount[%rtt];
      if (%seen >= %want)
         return %rtt;
   }
   return $maxRtt;
}

function stopMeasuring()
{
   $measuring = 0;
   echo("measure-end");
   echo("result msgs=" @ $completed @ " p50=" @ percentile(0.5) @ " p99=" @ percentile(0.99));
   $server.delete();
   quit();
}

function GameConnection::onConnectionAccepted(%this)
{
   for (%i = 0; %i < $benchWindow; %i++)
      sendOne();
   schedule(1000, 0, startMeasuring);
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo("rejected: " @ %reason);
   quit();
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   echo("connect timed out");
   quit();
}

$server = new GameConnection();
$server.connect("127.0.0.1:" @ $benchProxyPort);
schedule(($benchSeconds + 20) * 1000, 0, quit);
