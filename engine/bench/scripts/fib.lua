local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
local start = os.clock()
print("result " .. fib(27))
print(string.format("time_ms %d", math.floor((os.clock() - start) * 1000)))
