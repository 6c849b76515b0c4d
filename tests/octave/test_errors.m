function test_errors()
%TEST_ERRORS  Every refusal of the package: its identifier, and one line naming the function.
y = [0.75 0.25];
cases = {
    % identifier            call
    'kelmora:count',        @() kelmora.loading(300, 5, [0.5 0.25 0.25])
    'kelmora:count',        @() kelmora.loading_parameters(300, 5, [0.5 0.25 0.25])
    'kelmora:count',        @() kelmora.loading_parameters(300, 5, zeros(3, 0))
    'kelmora:count',        @() kelmora.viscosity(300, zeros(4, 0))
    'kelmora:count',        @() kelmora.molecular_weight([])
    'kelmora:count',        @() kelmora.enthalpy(300, ones(2, 3))
    'kelmora:count',        @() kelmora.mass_transfer(5, 3)
    'kelmora:count',        @() kelmora.mass_transfer(5, 0)
    'kelmora:count',        @() kelmora.mass_transfer(5, 1.5)
    'kelmora:count',        @() kelmora.mass_transfer(5, NaN)
    'kelmora:count',        @() kelmora.mass_transfer(5, [1 2])
    'kelmora:count',        @() kelmora.mass_transfer(5, int32(2))
    'kelmora:count',        @() kelmora.heat_of_adsorption(-1)
    'kelmora:shape',        @() kelmora.loading([250; 300; 350], 5, [y; y])
    'kelmora:shape',        @() kelmora.loading(ones(2, 3), ones(3, 2), y)
    'kelmora:shape',        @() kelmora.loading_parameters([250; 300; 350], 5, [y; y])
    'kelmora:shape',        @() kelmora.loading_parameters(300, ones(1, 3), ones(1, 2, 2))
    'kelmora:shape',        @() kelmora.viscosity(ones(1, 4), ones(2, 3, 2))
    'kelmora:type',         @() kelmora.loading(single(300), 5, y)
    'kelmora:type',         @() kelmora.loading(300, 5 + 1i, y)
    'kelmora:type',         @() kelmora.loading(300, 5, sparse(y))
    'kelmora:type',         @() kelmora.loading(300, int8(5), y)
    'kelmora:type',         @() kelmora.loading_parameters(300, 5, single(y))
    'kelmora:type',         @() kelmora.viscosity(true, y)
    'kelmora:type',         @() kelmora.molecular_weight({0.75, 0.25})
    'kelmora:type',         @() kelmora.heat_capacity('300', y)
    'kelmora:arguments',    @() kelmora.loading(300, 5)
    'kelmora:arguments',    @() kelmora.viscosity()
    'kelmora:arguments',    @() kelmora.loading(300, 5, y, 7)
    'kelmora:arguments',    @() kelmora.loading_parameters(300, 5)
    'kelmora:arguments',    @() kelmora.loading_parameters(300, 5, y, 'Count', 2)
    'kelmora:arguments',    @() kelmora.mass_transfer(5, 2, 2)
    'kelmora:arguments',    @() kelmora.loading(300, 5, y, 'DataSet')
    'kelmora:arguments',    @() kelmora.loading(300, 5, y, 'Count', 2)
    'kelmora:arguments',    @() kelmora.loading(300, 5, y, 3, kelmora.data_set())
    'kelmora:dataSet',      @() kelmora.loading(300, 5, y, 'DataSet', 1)
    'kelmora:dataSet',      @() kelmora.loading_parameters(300, 5, y, 'DataSet', 1)
    'kelmora:dataSet',      @() kelmora.loading(300, 5, y, 'DataSet', 'hydrogen-nitrogen')
    'kelmora:dataSet',      @() kelmora.data_set(fullfile(getenv('KELMORA_TEST_WORKDIR'), 'none.toml'))
};
for c = 1:size(cases, 1)
    [id, call] = cases{c, :};
    err = expect_error(call, id);
    if any(err.message == newline) || ~strncmp(err.message, 'kelmora.', 8)
        error('test:message', '%s: the message is not one line naming the function: "%s"', ...
              func2str(call), err.message);
    end
end
% The texts of a few, as the help describes the refusals.
expect_message(@() kelmora.loading(300, 5, [0.5 0.25 0.25]), ...
    'kelmora.loading: y''s last dimension holds the mole fractions of 1 to 2 components, not 3');
expect_message(@() kelmora.loading([250; 300; 350], 5, [y; y]), ...
    'kelmora.loading: shapes do not expand against each other: T 3x1, P 1x1, states of y 2x1');
expect_message(@() kelmora.loading_parameters(300, 5, [0.5 0.25 0.25]), ...
    'kelmora.loading_parameters: y''s last dimension holds the mole fractions of 1 to 2 components, not 3');
expect_message(@() kelmora.loading_parameters([250; 300; 350], 5, [y; y]), ...
    'kelmora.loading_parameters: shapes do not expand against each other: T 3x1, P 1x1, states of y 2x1');
expect_message(@() kelmora.loading(single(300), 5, y), ...
    'kelmora.loading: T is single; kelmora takes real double arrays');
% A refused call assigns nothing.
q = 'unchanged';
try
    q = kelmora.loading(300, 5, [1 1 1]);
catch
end
assert(strcmp(q, 'unchanged'));
% More outputs than a function gives.
expect_error(@() outputs(2, @kelmora.molecular_weight, y), 'kelmora:arguments');
expect_error(@() outputs(3, @kelmora.loading, 300, 5, y), 'kelmora:arguments');
expect_error(@() outputs(3, @kelmora.loading_parameters, 300, 5, y), 'kelmora:arguments');
disp('test_errors: every refusal has its identifier and one line');
end

function expect_message(call, text)
try
    call();
catch err
    if ~strcmp(err.message, text)
        error('test:message', '%s: "%s", expected "%s"', func2str(call), err.message, text);
    end
    return
end
error('test:accepted', '%s: accepted', func2str(call));
end

function outputs(k, fn, varargin)
% fn(varargin{:}) asked for k outputs.
results = cell(1, k);
[results{:}] = fn(varargin{:});
end
