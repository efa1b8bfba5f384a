total = 0
local obj = { value = 3 }
local start = os.clock()
for i = 0, 1000000 - 1 do
  total = total + obj.value
  obj.value = i % 7
end
print("result " .. total)
print(string.format("time_ms %d", math.floor((os.clock() - start) * 1000)))
