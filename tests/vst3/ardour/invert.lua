ardour {
	["type"]    = "dsp",
	name        = "Vesperine Test Invert",
	category    = "Utility",
	license     = "MIT",
	author      = "KORRIDANE",
	description = [[Negates the signal while "Invert" is on: an exact negation, so that a signal and its inverted twin sum to exact silence.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_params ()
	return { { ["type"] = "input", name = "Invert", min = 0, max = 1, default = 0, toggled = true } }
end

function dsp_run (ins, outs, n_samples)
	local invert = CtrlPorts:array ()[1] > 0.5
	for c = 1, #outs do
		local i = ins[c]:array ()
		local o = outs[c]:array ()
		for s = 1, n_samples do
			o[s] = invert and -i[s] or i[s]
		end
	end
end
