// The engine side of the HTTP benchmark: the requests named in bench.cs ($benchMode "kb" with $benchCount
// sequential GETs of /kb, "big" with $benchCount sequential GETs of /big, "none" for nothing), one after another
// from onDisconnect.
// Prints "bytes=<K>k<R>", the body bytes read (each line's length plus its newline) as K kilobytes and R bytes
// (script numbers print six digits only), then quits.
exec("bench.cs");
$kilobytes = 0;
$bytes = 0;
$done = 0;

function Fetch::onLine(%this, %line)
{
   $bytes += strlen(%line) + 1;
   if ($bytes >= 1024)
   {
      $kilobytes += mFloor($bytes / 1024);
      $bytes = $bytes % 1024;
   }
}

function Fetch::onConnectFailed(%this)
{
   echo("connection failed");
   quit();
}

function Fetch::onDisconnect(%this)
{
   $done++;
   if ($benchMode $= "kb" && $done < $benchCount)
      Fetch.get($server, "/kb");
   else if ($benchMode $= "big" && $done < $benchCount)
      Fetch.get($server, "/big");
   else
      finish();
}

function finish()
{
   echo("bytes=" @ $kilobytes @ "k" @ $bytes);
   quit();
}

$server = "127.0.0.1:" @ $benchPort;
new HTTPObject(Fetch);
if ($benchMode $= "kb")
   Fetch.get($server, "/kb");
else if ($benchMode $= "big")
   Fetch.get($server, "/big");
else
   finish();
