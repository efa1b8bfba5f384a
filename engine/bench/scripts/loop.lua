local start = os.clock()
local sum = 0
for i = 0, 10000000 - 1 do
  sum = (sum + i * 3) % 1000003
end
print("result " .. sum)
print(string.format("time_ms %d", math.floor((os.clock() - start) * 1000)))
