function test_rounding()
%TEST_ROUNDING  The package evaluates in the caller's rounding mode and leaves it as it was:
%   in each of the four modes every function gives the C interface's bits in that mode.
rng(4);
T = 250 + 150 * rand(300, 1);
P = 30 * rand(1, 300);
y = rand(300, 2);
modes = {'nearest', 'upward', 'downward', 'towardzero'};
nearest = {};
cleanup = onCleanup(@() kelmora_reference('round', 'nearest'));
for m = 1:numel(modes)
    kelmora_reference('round', modes{m});
    got = {};
    [got{1}, d] = kelmora.loading(T, P(:), y);
    got = [got, struct2cell(d).'];
    [got{end + 1}, d] = kelmora.loading_parameters(T, P(:), y);
    got = [got, struct2cell(d).'];
    [got{end + 1}, d] = kelmora.viscosity(T, y);
    got = [got, struct2cell(d).'];
    [got{end + 1}, d] = kelmora.enthalpy(T, y);
    got = [got, struct2cell(d).'];
    [got{end + 1}, d] = kelmora.heat_capacity(T, y);
    got = [got, struct2cell(d).'];
    [got{end + 1}, d] = kelmora.mass_transfer(P(:));
    got = [got, struct2cell(d).'];
    got{end + 1} = kelmora.molecular_weight(y);
    now_set = kelmora_reference('round', '');
    want = [expected_outputs('loading', struct('T', T, 'P', P(:), 'y', y), 2, true), ...
            expected_outputs('loading_parameters', struct('T', T, 'P', P(:), 'y', y), 2, true), ...
            expected_outputs('viscosity', struct('T', T, 'y', y), 2, true), ...
            expected_outputs('enthalpy', struct('T', T, 'y', y), 2, true), ...
            expected_outputs('heat_capacity', struct('T', T, 'y', y), 2, true), ...
            expected_outputs('mass_transfer', struct('P', P(:)), 2, true), ...
            expected_outputs('molecular_weight', struct('y', y), 2, false)];
    kelmora_reference('round', 'nearest');
    if ~strcmp(now_set, modes{m})
        error('test:mode', 'after the calls the rounding mode is %s, not %s', now_set, modes{m});
    end
    for k = 1:numel(want)
        check_bits(got{k}, want{k}, sprintf('rounding %s, output %d', modes{m}, k));
    end
    if m == 1
        nearest = got;
    elseif isequal(cellfun(@(a) typecast(a(:), 'uint64'), got, 'UniformOutput', false), ...
                   cellfun(@(a) typecast(a(:), 'uint64'), nearest, 'UniformOutput', false))
        error('test:mode', 'rounding %s gives the bits of rounding to nearest: the mode was not in effect', modes{m});
    end
end
disp('test_rounding: the caller''s rounding mode, in each of the four');
end
