ardour {
	["type"]    = "dsp",
	name        = "Vesperine Test Plucks",
	category    = "Utility",
	license     = "MIT",
	author      = "KORRIDANE",
	description = [[Plucked tones at fixed positions of the timeline: the same input in every export, whenever the export starts.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000

function dsp_init (r)
	rate = r
end

-- A function of the transport's position alone, which both plug-in formats see the same way:
-- silence before the first block and after 3 s, so a standing transport stays silent.
function dsp_run (ins, outs, n_samples)
	local start = Session:transport_sample ()
	for c = 1, #outs do
		local a = outs[c]:array ()
		local pitch = c == 1 and 330 or 440
		for s = 1, n_samples do
			local t = start + s - 1
			local v = 0
			if t >= 1024 and t < 3 * rate then
				v = 0.5 * math.sin (2 * math.pi * pitch * t / rate) * math.exp (-(t % (rate // 2)) / 2000)
			end
			a[s] = v
		end
	end
end
