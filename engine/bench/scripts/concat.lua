local start = os.clock()
local s = ""
for i = 0, 20000 - 1 do
  s = s .. "ab" .. (i % 10)
end
print("result " .. #s)
print(string.format("time_ms %d", math.floor((os.clock() - start) * 1000)))
