! Both libraries called from Fortran through the module kelmora: every entry
! point with packed arrays laid out as a host lays them out (scattered
! positions, a sentinel-filled output pool), every array function over the
! same states, compared bit for bit; the values of the model's reference
! states; the derivatives against the same functions called from C; the
! absent optional derivatives; the error status and its text; the version.
! The expected version is the first command-line argument. Exits 1 on any
! failure, after naming every one on stdout.
program fortran_test
    use, intrinsic :: iso_c_binding
    use, intrinsic :: ieee_arithmetic, only: ieee_value, ieee_positive_inf, ieee_quiet_nan, ieee_is_nan
    use kelmora
    implicit none

    interface
        ! tests/fortran/support.cpp
        subroutine apply_x87_control() bind(C, name="kelmora_test_apply_x87_control")
        end subroutine apply_x87_control
        subroutine report(what, got, want) bind(C, name="kelmora_test_report")
            import :: c_char, c_double
            character(kind=c_char), intent(in) :: what(*)
            real(c_double), value :: got, want
        end subroutine report
        subroutine c_derivatives(n, count, t, p, y, dh_dt, dcp_dt, dq_dt, dq_dp, dq_dy, dk_dp, &
                dmu_dt, dmu_dy) bind(C, name="kelmora_test_c_derivatives")
            import :: c_size_t, c_int64_t, c_double
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), p(*), y(*)
            real(c_double), intent(out) :: dh_dt(*), dcp_dt(*), dq_dt(*), dq_dp(*), dq_dy(*), &
                dk_dp(*), dmu_dt(*), dmu_dy(*)
        end subroutine c_derivatives
    end interface

    real(c_double), parameter :: sentinel = -1234.5_c_double
    ! Host layout: T at RIN(3), P at RIN(9), the composition from RIN(5);
    ! the output from ROUT(4). The mean molecular weight takes the
    ! composition as its first real input, so its RINPOS starts at element 3.
    integer(c_int64_t), parameter :: rinpos(6) = [3_c_int64_t, 9_c_int64_t, 5_c_int64_t, &
        12_c_int64_t, 14_c_int64_t, 16_c_int64_t]
    integer(c_int64_t), parameter :: routpos(1) = [4_c_int64_t]
    integer, parameter :: n_edge_t = 11, n_edge_p = 5, n_edge_y = 5, n_random = 1000
    integer, parameter :: n = n_edge_t * n_edge_p * n_edge_y + n_random

    real(c_double) :: t(n), p(n), y(2, n)
    integer :: failures = 0
    integer :: count

    call apply_x87_control()
    call make_states()
    call check_reference_states()
    do count = 1, 2
        call check_against_entry_points(int(count, c_int64_t))
        call check_derivatives(int(count, c_int64_t))
    end do
    call check_errors_and_version()
    call check_data_set()

    if (failures > 0) then
        print '(i0, a)', failures, " failure(s)"
        error stop 1
    end if
    print '(a, i0, a)', "ok: ", n, " states, counts 1 and 2"

contains

    ! The same bits; a NaN agrees with any NaN (the two libraries may give
    ! NaNs of different signs or payloads, which no arithmetic can tell apart).
    logical function same(a, b)
        real(c_double), intent(in) :: a, b
        same = transfer(a, 0_c_int64_t) == transfer(b, 0_c_int64_t) .or. &
            (ieee_is_nan(a) .and. ieee_is_nan(b))
    end function same

    subroutine expect(what, got, want)
        character(len=*), intent(in) :: what
        real(c_double), intent(in) :: got, want
        if (same(got, want)) return
        failures = failures + 1
        call report(what // c_null_char, got, want)
    end subroutine expect

    ! Every element of a still holds the sentinel's bits.
    logical function untouched(a)
        real(c_double), intent(in) :: a(:)
        untouched = all(transfer(a, [0_c_int64_t]) == transfer(sentinel, 0_c_int64_t))
    end function untouched

    subroutine expect_true(what, condition)
        character(len=*), intent(in) :: what
        logical, intent(in) :: condition
        if (condition) return
        failures = failures + 1
        print '(a, a)', "FAILED: ", what
    end subroutine expect_true

    ! Edge states (every combination) and random ones from a fixed sequence.
    subroutine make_states()
        real(c_double), parameter :: zero = 0.0_c_double
        real(c_double) :: inf, nan, edge_t(n_edge_t), edge_p(n_edge_p), edge_y(2, n_edge_y)
        integer(c_int64_t) :: state
        integer :: i, j, k, s
        inf = ieee_value(zero, ieee_positive_inf)
        nan = ieee_value(zero, ieee_quiet_nan)
        edge_t = [300.0_c_double, 250.0_c_double, 293.0_c_double, 273.1499938964844_c_double, &
            5.389999866485596_c_double, zero, -zero, -50.0_c_double, inf, -inf, nan]
        edge_p = [5.0_c_double, 1.0_c_double, zero, -zero, inf]
        edge_y = reshape([0.75_c_double, 0.25_c_double, 1.0_c_double, zero, zero, 1.0_c_double, &
            -0.5_c_double, 1.5_c_double, nan, 0.5_c_double], [2, n_edge_y])
        s = 0
        do i = 1, n_edge_t
            do j = 1, n_edge_p
                do k = 1, n_edge_y
                    s = s + 1
                    t(s) = edge_t(i)
                    p(s) = edge_p(j)
                    y(:, s) = edge_y(:, k)
                end do
            end do
        end do
        state = 88172645463325252_c_int64_t
        do i = s + 1, n
            t(i) = 1.0_c_double + 999.0_c_double * uniform(state)
            p(i) = 50.0_c_double * uniform(state)
            y(1, i) = -0.1_c_double + 1.2_c_double * uniform(state)
            y(2, i) = -0.1_c_double + 1.2_c_double * uniform(state)
        end do
    end subroutine make_states

    ! xorshift64: a uniform double in [0, 1) from the top 53 bits.
    real(c_double) function uniform(state)
        integer(c_int64_t), intent(inout) :: state
        state = ieor(state, shiftl(state, 13))
        state = ieor(state, shiftr(state, 7))
        state = ieor(state, shiftl(state, 17))
        uniform = real(shiftr(state, 11), c_double) * 2.0_c_double**(-53)
    end function uniform

    ! One packed call at state s with count c; returns the `written` doubles
    ! from ROUT(4) on and checks that no other element of ROUT was written.
    subroutine packed(entry, name, s, c, written, out)
        procedure(kelmora_entry) :: entry
        character(len=*), intent(in) :: name
        integer, intent(in) :: s, written
        integer(c_int64_t), intent(in) :: c
        real(c_double), intent(out) :: out(:)
        real(c_double) :: rin(20), rout(12)
        integer(c_int64_t) :: iin(4)
        integer :: i
        rin = -1.0e300_c_double
        rin(rinpos(1)) = t(s)
        rin(rinpos(2)) = p(s)
        rin(rinpos(3):rinpos(3) + 1) = y(:, s)
        iin = c
        rout = sentinel
        if (name == "QUORAX_PUAVMOLW") then
            call entry(rin, iin, rout, c_null_ptr, rinpos(3:), routpos, c_null_ptr)
        else
            call entry(rin, iin, rout, c_null_ptr, rinpos, routpos, c_null_ptr)
        end if
        do i = 1, size(rout)
            if (i >= routpos(1) .and. i < routpos(1) + written) cycle
            call expect(name // ": an element of ROUT outside its output", rout(i), sentinel)
        end do
        out(1:written) = rout(routpos(1):routpos(1) + written - 1)
    end subroutine packed

    ! The model's reference states, through the entry points and the array
    ! functions alike.
    subroutine check_reference_states()
        real(c_double) :: out(2), q(2), mw(1), dh(2), k(2), mu(1), h(1), cp(1)
        real(c_double) :: t1(1), p1(1), y1(2)
        integer :: status
        integer(c_size_t), parameter :: one = 1
        t(1) = 300.0_c_double
        p(1) = 5.0_c_double
        y(:, 1) = [0.75_c_double, 0.25_c_double]
        t1 = t(1)
        p1 = p(1)
        y1 = y(:, 1)
        call packed(quorax_puavmolw, "QUORAX_PUAVMOLW", 1, 2_c_int64_t, 1, out)
        call expect("QUORAX_PUAVMOLW (0.75, 0.25)", out(1), 8.503250122070312_c_double)
        call packed(quorax_pugdh, "QUORAX_PUGDH", 1, 2_c_int64_t, 2, out)
        call expect("QUORAX_PUGDH(1)", out(1), -7.140000000000001_c_double)
        call expect("QUORAX_PUGDH(2)", out(2), -21.0_c_double)
        call packed(quorax_pughcapmcv, "QUORAX_PUGHCAPMCV", 1, 2_c_int64_t, 1, out)
        call expect("QUORAX_PUGHCAPMCV 300 K", out(1), 0.028961420891418458_c_double)
        call packed(quorax_pugenthm, "QUORAX_PUGENTHM", 1, 2_c_int64_t, 1, out)
        call expect("QUORAX_PUGENTHM 300 K", out(1), 0.7776143277010705_c_double)
        call packed(quorax_pugisopp, "QUORAX_PUGISOPP", 1, 2_c_int64_t, 2, out)
        call expect("QUORAX_PUGISOPP(1) 300 K, 5", out(1), 4.7029903940691023e-05_c_double)
        call expect("QUORAX_PUGISOPP(2) 300 K, 5", out(2), 0.00039225776249405983_c_double)
        call packed(quorax_pugmtc, "QUORAX_PUGMTC", 1, 2_c_int64_t, 2, out)
        call expect("QUORAX_PUGMTC P = 5", out(1), 424.8000068664551_c_double)
        call expect("QUORAX_PUGMTC P = 5", out(2), 424.8000068664551_c_double)
        call packed(quorax_pugvisc, "QUORAX_PUGVISC", 1, 2_c_int64_t, 1, out)
        call expect("QUORAX_PUGVISC 300 K", out(1), 7.794632279844648e-06_c_double)
        ! Writes nothing: the whole pool keeps its sentinel.
        call packed(quorax_pumolwts, "QUORAX_PUMOLWTS", 1, 2_c_int64_t, 0, out)

        status = kelmora_molecular_weight(c_null_ptr, one, 2_c_int64_t, y1, mw)
        call expect("kelmora_molecular_weight (0.75, 0.25)", mw(1), 8.503250122070312_c_double)
        status = kelmora_heat_of_adsorption(c_null_ptr, 2_c_int64_t, dh)
        call expect("kelmora_heat_of_adsorption(1)", dh(1), -7.140000000000001_c_double)
        call expect("kelmora_heat_of_adsorption(2)", dh(2), -21.0_c_double)
        status = kelmora_heat_capacity(c_null_ptr, one, 2_c_int64_t, t1, y1, cp)
        call expect("kelmora_heat_capacity 300 K", cp(1), 0.028961420891418458_c_double)
        status = kelmora_enthalpy(c_null_ptr, one, 2_c_int64_t, t1, y1, h)
        call expect("kelmora_enthalpy 300 K", h(1), 0.7776143277010705_c_double)
        status = kelmora_loading(c_null_ptr, one, 2_c_int64_t, t1, p1, y1, q)
        call expect("kelmora_loading(1) 300 K, 5", q(1), 4.7029903940691023e-05_c_double)
        call expect("kelmora_loading(2) 300 K, 5", q(2), 0.00039225776249405983_c_double)
        status = kelmora_mass_transfer(c_null_ptr, one, 2_c_int64_t, p1, k)
        call expect("kelmora_mass_transfer P = 5", k(2), 424.8000068664551_c_double)
        status = kelmora_viscosity(c_null_ptr, one, 2_c_int64_t, t1, y1, mu)
        call expect("kelmora_viscosity 300 K", mu(1), 7.794632279844648e-06_c_double)
    end subroutine check_reference_states

    ! Every array function over all states equals its entry point state by state.
    subroutine check_against_entry_points(c)
        integer(c_int64_t), intent(in) :: c
        real(c_double) :: yc(c, n), mw(n), h(n), cp(n), mu(n), q(c, n), k(c, n), dh(c), out(2)
        integer(c_size_t) :: m
        integer :: s, j, status
        character(len=40) :: where
        m = n
        yc = y(1:c, :)
        status = kelmora_molecular_weight(c_null_ptr, m, c, yc, mw)
        call expect_true("kelmora_molecular_weight status", status == KELMORA_OK)
        status = kelmora_enthalpy(c_null_ptr, m, c, t, yc, h)
        call expect_true("kelmora_enthalpy status", status == KELMORA_OK)
        status = kelmora_heat_capacity(c_null_ptr, m, c, t, yc, cp)
        call expect_true("kelmora_heat_capacity status", status == KELMORA_OK)
        status = kelmora_loading(c_null_ptr, m, c, t, p, yc, q)
        call expect_true("kelmora_loading status", status == KELMORA_OK)
        status = kelmora_mass_transfer(c_null_ptr, m, c, p, k)
        call expect_true("kelmora_mass_transfer status", status == KELMORA_OK)
        status = kelmora_viscosity(c_null_ptr, m, c, t, yc, mu)
        call expect_true("kelmora_viscosity status", status == KELMORA_OK)
        status = kelmora_heat_of_adsorption(c_null_ptr, c, dh)
        call expect_true("kelmora_heat_of_adsorption status", status == KELMORA_OK)
        call packed(quorax_pugdh, "QUORAX_PUGDH", 1, c, int(c), out)
        do j = 1, int(c)
            call expect("kelmora_heat_of_adsorption against QUORAX_PUGDH", dh(j), out(j))
        end do
        do s = 1, n
            write (where, '(a, i0, a, i0)') " state ", s, " count ", c
            call packed(quorax_puavmolw, "QUORAX_PUAVMOLW", s, c, 1, out)
            call expect("kelmora_molecular_weight" // trim(where), mw(s), out(1))
            call packed(quorax_pugenthm, "QUORAX_PUGENTHM", s, c, 1, out)
            call expect("kelmora_enthalpy" // trim(where), h(s), out(1))
            call packed(quorax_pughcapmcv, "QUORAX_PUGHCAPMCV", s, c, 1, out)
            call expect("kelmora_heat_capacity" // trim(where), cp(s), out(1))
            call packed(quorax_pugvisc, "QUORAX_PUGVISC", s, c, 1, out)
            call expect("kelmora_viscosity" // trim(where), mu(s), out(1))
            call packed(quorax_pugisopp, "QUORAX_PUGISOPP", s, c, int(c), out)
            do j = 1, int(c)
                call expect("kelmora_loading" // trim(where), q(j, s), out(j))
            end do
            call packed(quorax_pugmtc, "QUORAX_PUGMTC", s, c, int(c), out)
            do j = 1, int(c)
                call expect("kelmora_mass_transfer" // trim(where), k(j, s), out(j))
            end do
        end do
    end subroutine check_against_entry_points

    ! The derivatives through the module equal those the same functions give
    ! called from C; an absent optional argument leaves the others as they
    ! are and the value unchanged.
    subroutine check_derivatives(c)
        integer(c_int64_t), intent(in) :: c
        real(c_double) :: yc(c, n), v(n), v2(c, n), v_alone(n), v2_alone(c, n)
        real(c_double) :: dh_dt(n), dcp_dt(n), dq_dt(c, n), dq_dp(c, n), dq_dy(c, c, n), &
            dk_dp(c, n), dmu_dt(n), dmu_dy(c, n)
        real(c_double) :: f_dh_dt(n), f_dcp_dt(n), f_dq_dt(c, n), f_dq_dp(c, n), f_dq_dy(c, c, n), &
            f_dk_dp(c, n), f_dmu_dt(n), f_dmu_dy(c, n), f_dq_dp_only(c, n)
        real(c_double) :: q_fit(c, n), d_a(c, c, n), d_b(c, c, n), d_h(c, c, n), d_h_only(c, c, n)
        real(c_double) :: yt(n, c), q_columns(n, c), dq_dt_columns(n, c), dq_dp_columns(n, c), &
            dq_dy_columns(n, c, c), dmu_dy_columns(n, c)
        integer(c_size_t) :: m
        integer :: s, j, i, status
        m = n
        yc = y(1:c, :)
        call c_derivatives(m, c, t, p, yc, dh_dt, dcp_dt, dq_dt, dq_dp, dq_dy, dk_dp, dmu_dt, dmu_dy)

        status = kelmora_enthalpy(c_null_ptr, m, c, t, yc, v, f_dh_dt)
        status = kelmora_enthalpy(c_null_ptr, m, c, t, yc, v_alone)
        do s = 1, n
            call expect("kelmora_enthalpy dh_dT, Fortran against C", f_dh_dt(s), dh_dt(s))
            call expect("kelmora_enthalpy with and without dh_dT", v(s), v_alone(s))
        end do
        status = kelmora_heat_capacity(c_null_ptr, m, c, t, yc, v, dcp_dt=f_dcp_dt)
        do s = 1, n
            call expect("kelmora_heat_capacity dcp_dT, Fortran against C", f_dcp_dt(s), dcp_dt(s))
        end do
        status = kelmora_viscosity(c_null_ptr, m, c, t, yc, v, f_dmu_dt, f_dmu_dy)
        status = kelmora_viscosity(c_null_ptr, m, c, t, yc, v_alone, dmu_dy=f_dmu_dy)
        do s = 1, n
            call expect("kelmora_viscosity dmu_dT, Fortran against C", f_dmu_dt(s), dmu_dt(s))
            call expect("kelmora_viscosity with and without dmu_dT", v(s), v_alone(s))
            do j = 1, int(c)
                call expect("kelmora_viscosity dmu_dy, Fortran against C", f_dmu_dy(j, s), dmu_dy(j, s))
            end do
        end do
        status = kelmora_mass_transfer(c_null_ptr, m, c, p, v2, f_dk_dp)
        do s = 1, n
            do j = 1, int(c)
                call expect("kelmora_mass_transfer dk_dP, Fortran against C", f_dk_dp(j, s), dk_dp(j, s))
            end do
        end do
        status = kelmora_loading(c_null_ptr, m, c, t, p, yc, v2, f_dq_dt, f_dq_dp, f_dq_dy)
        status = kelmora_loading(c_null_ptr, m, c, t, p, yc, v2_alone, dq_dp=f_dq_dp_only)
        do s = 1, n
            do j = 1, int(c)
                call expect("kelmora_loading dq_dT, Fortran against C", f_dq_dt(j, s), dq_dt(j, s))
                call expect("kelmora_loading dq_dP, Fortran against C", f_dq_dp(j, s), dq_dp(j, s))
                call expect("kelmora_loading dq_dP alone", f_dq_dp_only(j, s), dq_dp(j, s))
                call expect("kelmora_loading with and without derivatives", v2(j, s), v2_alone(j, s))
                do i = 1, int(c)
                    call expect("kelmora_loading dq_dy, Fortran against C", f_dq_dy(i, j, s), dq_dy(i, j, s))
                end do
            end do
        end do
        ! The column forms over arrays of states along the first dimension:
        ! the same values, transposed, dq_dy_columns(s, j, k) = dq(j)/dy(k).
        yt = transpose(yc)
        status = kelmora_loading_columns(c_null_ptr, m, c, t, p, yt, q_columns, dq_dt_columns, dq_dp_columns, &
            dq_dy_columns)
        call expect_true("kelmora_loading_columns status", status == KELMORA_OK)
        status = kelmora_viscosity_columns(c_null_ptr, m, c, t, yt, v_alone, dmu_dy=dmu_dy_columns)
        call expect_true("kelmora_viscosity_columns status", status == KELMORA_OK)
        do s = 1, n
            call expect("kelmora_viscosity_columns mu", v_alone(s), v(s))
            do j = 1, int(c)
                call expect("kelmora_loading_columns q", q_columns(s, j), v2(j, s))
                call expect("kelmora_loading_columns dq_dT", dq_dt_columns(s, j), f_dq_dt(j, s))
                call expect("kelmora_loading_columns dq_dP", dq_dp_columns(s, j), f_dq_dp(j, s))
                call expect("kelmora_viscosity_columns dmu_dy", dmu_dy_columns(s, j), f_dmu_dy(j, s))
                do i = 1, int(c)
                    call expect("kelmora_loading_columns dq_dy", dq_dy_columns(s, j, i), f_dq_dy(i, j, s))
                end do
            end do
        end do
        ! The parameters' derivatives: the same loadings, the optional
        ! arguments in their places.
        status = kelmora_loading_parameters(c_null_ptr, m, c, t, p, yc, q_fit, d_a, d_b, d_h)
        call expect_true("kelmora_loading_parameters status", status == KELMORA_OK)
        status = kelmora_loading_parameters(c_null_ptr, m, c, t, p, yc, v2_alone, dq_disoheat=d_h_only)
        do s = 1, n
            do j = 1, int(c)
                call expect("kelmora_loading_parameters q", q_fit(j, s), v2(j, s))
                do i = 1, int(c)
                    call expect("kelmora_loading_parameters dq_dISOHEAT alone", d_h_only(i, j, s), d_h(i, j, s))
                    if (i /= j) call expect("kelmora_loading_parameters dq_dISOA off the diagonal", &
                        d_a(i, j, s), 0.0_c_double)
                end do
            end do
        end do
    end subroutine check_derivatives

    ! A count of 3 is refused with a negative status and a text, and nothing
    ! is written; n = 0 is a valid empty call; the version is the project's.
    subroutine check_errors_and_version()
        character(len=64) :: expected_version
        real(c_double) :: out(3, 2), d(3, 2), d2(3, 2), dy(9, 2), one_t(2), one_p(2), y3(6)
        integer(c_size_t), parameter :: two = 2, none = 0
        integer :: status
        out = sentinel
        d = sentinel
        d2 = sentinel
        dy = sentinel
        one_t = 300.0_c_double
        one_p = 5.0_c_double
        y3 = 0.25_c_double
        status = kelmora_loading(c_null_ptr, two, 3_c_int64_t, one_t, one_p, y3, out, d, d2, dy)
        call expect_true("kelmora_loading with count 3 returns KELMORA_ERROR_COUNT", &
            status == KELMORA_ERROR_COUNT)
        call expect_true("kelmora_loading with count 3 has a message", len(kelmora_message(status)) > 0)
        call expect_true("kelmora_loading with count 3 writes nothing", &
            untouched(reshape(out, [6])) .and. untouched(reshape(d, [6])) .and. &
            untouched(reshape(d2, [6])) .and. untouched(reshape(dy, [18])))
        status = kelmora_viscosity(c_null_ptr, two, 0_c_int64_t, one_t, y3, out(:, 1))
        call expect_true("kelmora_viscosity with count 0 returns KELMORA_ERROR_COUNT", &
            status == KELMORA_ERROR_COUNT)
        call expect_true("kelmora_viscosity with count 0 writes nothing", untouched(reshape(out, [6])))
        status = kelmora_heat_of_adsorption(c_null_ptr, -1_c_int64_t, out(:, 1))
        call expect_true("kelmora_heat_of_adsorption with count -1 returns KELMORA_ERROR_COUNT", &
            status == KELMORA_ERROR_COUNT)
        status = kelmora_viscosity(c_null_ptr, none, 2_c_int64_t, one_t, y3, out(:, 1))
        call expect_true("kelmora_viscosity with n = 0 returns KELMORA_OK", status == KELMORA_OK)
        call expect_true("kelmora_viscosity with n = 0 writes nothing", untouched(reshape(out, [6])))
        call expect_true("kelmora_message(KELMORA_OK) is a text", len(kelmora_message(KELMORA_OK)) > 0)

        call get_command_argument(1, expected_version)
        call expect_true("kelmora_version() is '" // kelmora_version_string() // "', expected '" // &
            trim(expected_version) // "'", kelmora_version_string() == trim(expected_version))
    end subroutine check_errors_and_version

    ! The data set interface: the built-in data set, a text parsed into a
    ! data set of one component, a value read and changed, a refusal.
    subroutine check_data_set()
        character(kind=c_char, len=*), parameter :: nl = c_new_line
        character(kind=c_char, len=*), parameter :: text = 'name = "one"' // nl // &
            'description = "hydrogen alone"' // nl // '[constants]' // nl // &
            'TZERO = { single = 273.15 }' // nl // 'RGAS = { single = 8.32 }' // nl // &
            'TREFISO = { single_reciprocal = 293 }' // nl // 'MTCFAC = 720.0' // nl // &
            '[[component]]' // nl // 'name = "hydrogen"' // nl // 'MOLWT = 2.0' // nl // &
            'DHADS = -7140.0' // nl // 'CPA = 7.645e-09' // nl // 'CPB = -1.38e-05' // nl // &
            'CPC = 0.009273' // nl // 'CPD = { single = 27.143 }' // nl // 'ISOHEAT = 7140.0' // nl // &
            'ISOA = 1.5625e-05' // nl // 'ISOB = 0.0' // nl // 'MTCK = { single = 2.95 }' // nl // &
            'VISA = { single = 13.82 }' // nl // 'VISB = { single = 5.39 }' // nl
        character(kind=c_char) :: message(256)
        type(c_ptr) :: ds
        real(c_double) :: v, q(1), t1(1), p1(1), y1(1)
        integer(c_int) :: status
        call expect_true("the built-in data set has 2 components", kelmora_component_count(kelmora_builtin()) == 2)
        status = kelmora_data_set_get(c_null_ptr, 1_c_int64_t, "ISOB" // c_null_char, v)
        call expect("ISOB(2) of the built-in data set", v, 0.16_c_double)
        status = kelmora_data_set_get(c_null_ptr, -1_c_int64_t, "RECIP_TREFISO" // c_null_char, v)
        call expect("1/TREFISO of the built-in data set", v, 0.0034129691775888205_c_double)
        status = kelmora_data_set_parse(text, len(text, c_size_t), ds, message, 256_c_size_t)
        call expect_true("a data set of one component is parsed", status == KELMORA_OK)
        call expect_true("it has 1 component", kelmora_component_count(ds) == 1)
        t1 = 300.0_c_double
        p1 = 5.0_c_double
        y1 = 0.75_c_double
        status = kelmora_loading(ds, 1_c_size_t, 1_c_int64_t, t1, p1, y1, q)
        call expect("kelmora_loading of the one-component data set", q(1), 5.4723142237686924e-05_c_double)
        status = kelmora_loading(ds, 1_c_size_t, 2_c_int64_t, t1, p1, y1, q)
        call expect_true("a count above its one component is refused", status == KELMORA_ERROR_COUNT)
        status = kelmora_data_set_set(ds, 0_c_int64_t, "ISOC" // c_null_char, 1.0_c_double)
        call expect_true("an unknown key is refused", status == KELMORA_ERROR_KEY)
        call kelmora_data_set_free(ds)
        status = kelmora_data_set_parse(text, 10_c_size_t, ds, message, 256_c_size_t)
        call expect_true("a text cut short is refused", status == KELMORA_ERROR_DATA_SET)
    end subroutine check_data_set
end program fortran_test
